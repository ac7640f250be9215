#include "menu/RaceSettingOptions.h"
