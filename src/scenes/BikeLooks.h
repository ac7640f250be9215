// What the scenes need to know of a catalogue bike to draw it: its numbers
// (read once per program through a scratch store the real one never sees)
// and where its power and top speed sit among its class's bikes, which shape
// its look (engine, fairing, exhaust, tyre width).
#pragma once

#include "data/DragBike.h"
#include "engine/visual.h"

namespace bike_looks {

// A catalogue bike's numbers as the race reads them; a class or bike outside
// the catalogue gets an empty record. Read only, so threads may share them.
const DragBike& CatalogueBike(int he, int id);

// Fills a bike look's power and top speed from its class (shade) and bike
// (variant); a bike outside the catalogue keeps the middle of the range.
void Shape(engine::Visual& look);

}  // namespace bike_looks
