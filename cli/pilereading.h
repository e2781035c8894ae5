#pragma once

#include "cli/report.h"
#include "import/pilefile.h"
#include "platform/sequentialinput.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kortiva::pile {

// A record read whole, as the import draws it.
struct ReadTile {
    std::int16_t column;
    std::int16_t row;
    Module1::CellCentre centre;
    // Views into Module1::EdgeCodes: valid until the next record is read.
    Module1::EdgeCodeList codes;
    platform::Position start;      // where the record begins
    platform::Position codesStart; // where its edge codes begin
};

// Sets the grid origin where the main window sets it whenever it is activated, so that tiles land
// where the desktop program draws them.
void UseDesktopOrigin() noexcept;

enum class AfterFailure { Stop, GoOn };

struct ReadOutcome {
    bool importFails = false;
    std::optional<platform::Position> importStops; // none when the file cannot be opened
};

// Reads a pile file as the import does: the same reader, the same record rule, the origin in
// Module1. Each record read whole goes to `tile`; a failure at which the import would stop goes
// to `failure`, told in words. After a failure reading stops, or goes on from the next line (a
// failure of the file itself always stops it).
ReadOutcome ReadPile(const std::string& path, AfterFailure after,
                     const std::function<void(const ReadTile&)>& tile,
                     const std::function<void(const Diagnostic&)>& failure);

} // namespace kortiva::pile
