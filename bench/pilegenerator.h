#pragma once

#include <cstdint>
#include <ostream>

namespace kortiva::bench {

enum class Spread {
    OnCanvas, // every tile wholly on the canvas, rows of neighbours
    Far,      // cells anywhere in the 16-bit range, so that nearly every tile is off the canvas
};

// Writes `records` records of that spread, cycling through edge codes of every kind. The same
// arguments always give the same file.
void WritePile(std::ostream& out, std::int64_t records, Spread spread);

// Writes one record whose edge codes make the line `bytes` long.
void WriteLongRecord(std::ostream& out, std::int64_t bytes);

} // namespace kortiva::bench
