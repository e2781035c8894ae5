#pragma once

#include <cstdint>
#include <ostream>

namespace kortiva::bench {

enum class Spread {
    OnCanvas, // every tile wholly on the canvas, rows of neighbours
    Far,      // cells anywhere in the 16-bit range, so that nearly every tile is off the canvas
    Fitting,  // distinct cells row by row, every shared edge fitting
};

// Writes `records` records of that spread: on the canvas and far, cycling through edge codes of
// every kind; fitting, with a tab meeting a notch (or a plain edge a plain one) on every shared
// edge, in rows of as many tiles as there are rows, at most as many as the grid places (about
// four million). The same arguments always give the same file.
void WritePile(std::ostream& out, std::int64_t records, Spread spread);

// Writes one record whose edge codes make the line `bytes` long.
void WriteLongRecord(std::ostream& out, std::int64_t bytes);

} // namespace kortiva::bench
