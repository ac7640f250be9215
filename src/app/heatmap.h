// The win-rate matrix as a picture: one panel per difficulty and distance,
// the player's bike down, the opponent's bike across, both grouped by class,
// a colour per win rate and a legend.
#pragma once

#include <string>
#include <vector>

struct HeatPanel {
  std::string title;         // "EASY 201 M"
  std::vector<double> rate;  // bikes x bikes, row = player's bike; NAN: not raced
};

struct HeatMap {
  std::vector<int> bikeClass;         // class of each bike, in order
  std::vector<std::string> className;  // by class number
  std::vector<HeatPanel> panels;      // drawn in rows of `columns`
  int columns = 2;
};

// Writes the picture through libpng; false with the reason.
bool WriteHeatMap(const HeatMap& map, const std::string& path, std::string& error);

// The colour of a win rate: dark red (never wins) through near-white (half)
// to dark green (always wins).
void RateColour(double rate, unsigned char rgb[3]);
