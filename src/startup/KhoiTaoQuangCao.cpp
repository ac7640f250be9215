/*
 * Awake hands AppID to the advert layer; Start then schedules the MenuGame scene 4.5 seconds
 * later.
 */
#include "startup/KhoiTaoQuangCao.h"

#include "engine/game.h"

void KhoiTaoQuangCao::Awake() { game().adverts().Initialize(AppID); }

void KhoiTaoQuangCao::Start() { Invoke<&KhoiTaoQuangCao::GotoMenugame>("GotoMenugame", 4.5f); }

void KhoiTaoQuangCao::GotoMenugame() { game().LoadScene("MenuGame"); }
