#pragma once

#include "grid/grid.h"
#include "pile/report.h"
#include "reader/fieldreader.h"
#include "reader/pilerecord.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kortiva::pile {

// A tile of a pile: where it lies, the kinds of its edges, and where its record begins.
struct Tile {
    std::int16_t column;
    std::int16_t row;
    grid::CellCentre centre; // from the origin where the main window sets it
    std::array<grid::EdgeKind, grid::kSlotCount> kinds;
    reader::Position start;
};

// A record read whole: its tile, and its edge codes as written.
struct ReadTile {
    Tile tile;
    // A view into the reading's edge codes: valid until the next record is read.
    reader::EdgeCodeList codes;
    reader::Position codesStart; // where the edge codes begin
};

enum class AfterFailure { Stop, GoOn };

struct ReadOutcome {
    bool importFails = false;
    std::optional<reader::Position> importStops; // none when the file cannot be opened
};

// Reads a pile as the import does: the same reader, the same record rule, the origin where the
// main window sets it, so that tiles land where the desktop program draws them. Each record read
// whole goes to `tile`; a failure at which the import would stop goes to `failure`, in words.
// After a failure reading stops, or goes on from the next line (a failure of the file itself
// always stops it).
class PileReading {
public:
    using TileHandler = std::function<void(const ReadTile&)>;
    using FailureHandler = std::function<void(const Diagnostic&)>;

    PileReading(AfterFailure after, TileHandler tile, FailureHandler failure);

    // Opens the pile file as the import does. A file that cannot be opened is reported as the
    // failure at which the import stops, and gives none.
    std::optional<reader::FieldReader> Open(const std::filesystem::path& path);
    // Reads records from `reader` to the end of its text.
    void Read(reader::FieldReader& reader);

    const ReadOutcome& Outcome() const noexcept { return mOutcome; }

private:
    void Fail(const reader::Position& where, std::string message);

    AfterFailure mAfter;
    TileHandler mTile;
    FailureHandler mFailure;
    ReadOutcome mOutcome;
    bool mSkipRestOfLine = false;
    // The record being read: a reading of its own, apart from the import's module variables.
    std::int16_t mTileCol = 0;
    std::int16_t mTileRow = 0;
    std::string mEdgeCodes;
};

// Opens the pile file and reads all of it with a PileReading.
ReadOutcome ReadPile(const std::filesystem::path& path, AfterFailure after,
                     const PileReading::TileHandler& tile,
                     const PileReading::FailureHandler& failure);

} // namespace kortiva::pile
