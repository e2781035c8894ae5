#pragma once

#include "grid/grid.h"
#include "pile/report.h"
#include "reader/fieldreader.h"
#include "reader/inputfiles.h"
#include "reader/pilerecord.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kortiva::pile {

// A tile of a pile: where it lies, the kinds of its edges, and where its record begins.
struct Tile {
    std::int16_t column;
    std::int16_t row;
    grid::CellCentre centre; // from the origin where the main window sets it
    grid::EdgeKinds kinds;
    reader::Position start;
};

// A record read whole: its tile, and its edge codes as written.
struct ReadTile {
    const Tile& tile;
    std::string_view codes; // valid until the next record is read
    reader::Position codesStart;
    bool codesQuoted;
};

enum class AfterFailure { Stop, GoOn };

struct ReadOutcome {
    bool importFails = false;
    std::optional<reader::Position> importStops; // none when the file cannot be opened
    // Why the file itself could not be read (opened, or read to its end), if it could not.
    std::optional<std::string> unreadable;
};

// Reads a pile as the import does: the same reader, the same record rule, the origin where the
// main window sets it, so that tiles land where the desktop program draws them. After a failure
// at which the import would stop, reading stops, or goes on from the next line (a failure of the
// file itself always stops it).
class PileReading {
public:
    explicit PileReading(AfterFailure after) : mAfter(after) {}

    // Opens the pile file as the import does, or standard input for "-". A file that cannot be
    // opened goes to onFailure(const Diagnostic&) as the failure at which the import stops, and
    // gives none.
    template <class OnFailure>
    std::optional<reader::FieldReader> Open(const std::filesystem::path& path,
                                            OnFailure&& onFailure) {
        mName = path == reader::kStandardInputName ? "standard input" : path.string();
        try {
            if (path == reader::kStandardInputName)
                return reader::OpenStandardInput();
            return reader::OpenRegularFile(path);
        } catch (const reader::InputError& error) {
            onFailure(CannotOpen(error));
            return std::nullopt;
        }
    }

    // Reads records to the end of the text: each record read whole goes to
    // onTile(const ReadTile&), each failure to onFailure(const Diagnostic&), in words.
    template <class OnTile, class OnFailure>
    void Read(reader::FieldReader& reader, OnTile&& onTile, OnFailure&& onFailure) {
        for (;;) {
            reader::RecordField field = reader::RecordField::Column;
            try {
                // The fields of a failed record may have ended with the line; otherwise the rest
                // of its line goes.
                if (std::exchange(mSkipRestOfLine, false) && reader.Here().column != 1)
                    reader.SkipToNextLine();
                mRecordEnd = reader.Here();
                if (reader.AtEnd())
                    return;
                mRecordStart = reader.Here();
                const grid::CellCentre centre =
                    reader::ReadRecord(reader, mColumn, mRow, mCodes, grid::kOrigin, field);
                const Tile tile{mColumn, mRow, centre, reader::KindsOf(mCodes), mRecordStart};
                onTile(ReadTile{tile, mCodes, reader.FieldStart(), reader.FieldQuoted()});
            } catch (const reader::InputError& error) {
                onFailure(Failed(error, field));
                if (mAfter == AfterFailure::Stop || StopsReading(error))
                    return;
                mSkipRestOfLine = true;
            } catch (const reader::CentreOverflow& overflow) {
                onFailure(Failed(overflow));
                if (mAfter == AfterFailure::Stop)
                    return;
                mSkipRestOfLine = true;
            }
        }
    }

    const ReadOutcome& Outcome() const noexcept { return mOutcome; }

private:
    static bool StopsReading(const reader::InputError& error) noexcept;
    Diagnostic CannotOpen(const reader::InputError& error);
    Diagnostic Failed(const reader::InputError& error, reader::RecordField field);
    Diagnostic Failed(const reader::CentreOverflow& overflow);
    Diagnostic Fail(std::string_view code, const reader::Position& where, std::string message);
    Diagnostic CutShort(reader::RecordField field);
    Diagnostic TrailingComma();

    AfterFailure mAfter;
    std::string mName; // of the file, for a failure of its own
    ReadOutcome mOutcome;
    bool mSkipRestOfLine = false;
    // Where the last record read ended, and where the record being read begins.
    reader::Position mRecordEnd;
    reader::Position mRecordStart;
    // The record being read: a reading of its own, apart from the import's module variables.
    std::int16_t mColumn = 0;
    std::int16_t mRow = 0;
    std::string_view mCodes;
};

// Opens the pile file and reads all of it with a PileReading.
template <class OnTile, class OnFailure>
ReadOutcome ReadPile(const std::filesystem::path& path, AfterFailure after, OnTile&& onTile,
                     OnFailure&& onFailure) {
    PileReading reading(after);
    if (std::optional<reader::FieldReader> file = reading.Open(path, onFailure))
        reading.Read(*file, onTile, onFailure);
    return reading.Outcome();
}

} // namespace kortiva::pile
