#pragma once

#include "cli/report.h"
#include "import/pilefile.h"
#include "platform/sequentialinput.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace kortiva::pile {

// A record read whole, as the import draws it.
struct ReadTile {
    std::int16_t column;
    std::int16_t row;
    Module1::CellCentre centre;
    // Views into the reading's edge codes: valid until the next record is read.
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

// A pile file open as the import opens it, under its file number, until this is destroyed.
class PileFile {
public:
    explicit PileFile(const std::string& path);
    ~PileFile();
    PileFile(const PileFile&) = delete;
    PileFile& operator=(const PileFile&) = delete;

    platform::FieldReader& Reader();
};

// Why PileReading::Read returned.
enum class ReadEnd {
    TextEnd,    // the text ended, or a failure stopped reading
    AtOffset,   // a record begins at the offset asked, at the start of a line
    PastOffset, // a record begins at or past it, but not there at the start of a line
};

// Reads a pile as the import does: the same reader, the same record rule, the origin in Module1.
// Each record read whole goes to `tile`; a failure at which the import would stop goes to
// `failure`, told in words. After a failure reading stops, or goes on from the next line (a
// failure of the file itself always stops it).
class PileReading {
public:
    using TileHandler = std::function<void(const ReadTile&)>;
    using FailureHandler = std::function<void(const Diagnostic&)>;
    static constexpr std::int64_t kNoStop = std::numeric_limits<std::int64_t>::max();

    PileReading(AfterFailure after, TileHandler tile, FailureHandler failure);

    // Reads records from `reader` to the end of its text, or stops before the first record that
    // begins at byte `stopAt` or past it. Reading again goes on from there.
    ReadEnd Read(platform::FieldReader& reader, std::int64_t stopAt = kNoStop);
    // Opens the pile file as the import does, into `file`. A file that cannot be opened is told
    // as the failure at which the import stops, and gives false.
    bool Open(const std::string& path, std::optional<PileFile>& file);

    const ReadOutcome& Outcome() const noexcept { return mOutcome; }

private:
    void Fail(const platform::Position& where, std::string message);

    AfterFailure mAfter;
    TileHandler mTile;
    FailureHandler mFailure;
    ReadOutcome mOutcome;
    bool mSkipRestOfLine = false;
    // The record being read: a reading of its own, which may run beside the import or another
    // reading.
    std::int16_t mTileCol = 0;
    std::int16_t mTileRow = 0;
    std::string mEdgeCodes;
};

// Opens the pile file and reads all of it with a PileReading.
ReadOutcome ReadPile(const std::string& path, AfterFailure after,
                     const PileReading::TileHandler& tile,
                     const PileReading::FailureHandler& failure);

} // namespace kortiva::pile
