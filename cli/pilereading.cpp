#include "cli/pilereading.h"

#include "import/modulevariables.h"

#include <QFile>

#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <utility>

namespace kortiva::pile {
namespace {

using Module1::RecordField;
using platform::InputFailure;

std::string FieldName(RecordField field) {
    switch (field) {
    case RecordField::Column:
        return "column";
    case RecordField::Row:
        return "row";
    case RecordField::EdgeCodes:
        break;
    }
    return "edge codes";
}

std::string Describe(const platform::InputError& error, RecordField field) {
    const std::string name = FieldName(field);
    const std::string is = field == RecordField::EdgeCodes ? " are " : " is ";
    switch (error.Failure()) {
    case InputFailure::NotANumber:
    case InputFailure::OutOfRange:
        return "the " + name + is + (error.Found().empty() ? "empty" : Quoted(error.Found())) +
               ", expected a whole number from -32768 to 32767";
    case InputFailure::UnclosedQuote:
        return "the quote that opens the " + name + " is not closed: expected a closing quote";
    case InputFailure::TextAfterQuote:
        return "the " + name + " go" + (field == RecordField::EdgeCodes ? "" : "es") +
               " on after the closing quote: expected a comma or the end of the line";
    case InputFailure::NoField:
        return field == RecordField::Row
                   ? "the file ends inside a record: its row and edge codes are missing"
                   : "the file ends inside a record: its edge codes are missing";
    default:
        return error.what();
    }
}

bool StopsReading(InputFailure failure) {
    return failure == InputFailure::NoField || failure == InputFailure::ReadError ||
           failure == InputFailure::FileChanged || failure == InputFailure::CannotOpen;
}

// Whether the import draws a record with this column (or row) and 0 for the other: asked of the
// record rule itself, so that the limits follow the origin and the grid.
bool CentreFits(std::int16_t index, bool column) {
    const std::string record =
        column ? std::to_string(index) + ",0,\n" : "0," + std::to_string(index) + ",\n";
    platform::FieldReader reader(std::make_unique<std::stringbuf>(record));
    try {
        Module1::ReadRecord(reader);
        return true;
    } catch (const Module1::CentreOverflow&) {
        return false;
    }
}

// The index furthest from 0 towards `far` that the import draws: they form one run around 0,
// which always fits (its centre is the origin).
std::int16_t FurthestFitting(bool column, int far) {
    int fits = 0;
    int fails = far + (far > 0 ? 1 : -1); // just past the 16-bit range
    while (std::abs(fails - fits) > 1) {
        const int middle = fits + (fails - fits) / 2;
        (CentreFits(static_cast<std::int16_t>(middle), column) ? fits : fails) = middle;
    }
    return static_cast<std::int16_t>(fits);
}

// The columns and rows that the import draws with the present origin, found once a reading.
class CentreLimits {
public:
    std::string Describe(const Module1::CentreOverflow& overflow) {
        const bool column = overflow.Axis() == 'x';
        const std::int16_t index = column ? Module1::TileCol : Module1::TileRow;
        if (!mFound)
            Find();
        const auto& [first, last] = column ? mColumns : mRows;
        const std::string name = column ? "column" : "row";
        return "the cell centre of " + name + ' ' + std::to_string(index) +
               " leaves the 16-bit range: " + name + "s run from " + std::to_string(first) +
               " to " + std::to_string(last);
    }

private:
    void Find() {
        // Asking the record rule overwrites the record variables.
        const std::int16_t tileCol = Module1::TileCol;
        const std::int16_t tileRow = Module1::TileRow;
        std::string codes = std::move(Module1::EdgeCodes);
        constexpr int kLowest = std::numeric_limits<std::int16_t>::min();
        constexpr int kHighest = std::numeric_limits<std::int16_t>::max();
        mColumns = {FurthestFitting(true, kLowest), FurthestFitting(true, kHighest)};
        mRows = {FurthestFitting(false, kLowest), FurthestFitting(false, kHighest)};
        Module1::TileCol = tileCol;
        Module1::TileRow = tileRow;
        Module1::EdgeCodes = std::move(codes);
        mFound = true;
    }

    bool mFound = false;
    std::pair<std::int16_t, std::int16_t> mColumns;
    std::pair<std::int16_t, std::int16_t> mRows;
};

// Closes the pile file however reading ends.
class OpenPile {
public:
    explicit OpenPile(const std::string& path) {
        platform::OpenForInput(QFile::decodeName(path.c_str()), Module1::kPileFileNumber);
    }
    ~OpenPile() { platform::CloseFile(Module1::kPileFileNumber); }
    OpenPile(const OpenPile&) = delete;
    OpenPile& operator=(const OpenPile&) = delete;

    platform::FieldReader& Reader() { return platform::InputFile(Module1::kPileFileNumber); }
};

} // namespace

void UseDesktopOrigin() noexcept {
    Module1::OriginX = 50;
    Module1::OriginY = 50;
}

ReadOutcome ReadPile(const std::string& path, AfterFailure after,
                     const std::function<void(const ReadTile&)>& tile,
                     const std::function<void(const Diagnostic&)>& failure) {
    ReadOutcome outcome;
    std::optional<OpenPile> file;
    try {
        file.emplace(path);
    } catch (const platform::InputError& error) {
        failure({Severity::Error, std::nullopt, error.what(), {}, {}});
        outcome.importFails = true;
        return outcome;
    }
    platform::FieldReader& reader = file->Reader();
    const auto fail = [&](const platform::Position& where, std::string message) {
        if (!outcome.importFails) {
            outcome.importFails = true;
            outcome.importStops = where;
        }
        failure({Severity::Error, where, std::move(message), {}, {}});
    };
    CentreLimits limits;
    bool skipRestOfLine = false;
    for (;;) {
        RecordField field = RecordField::Column;
        try {
            // The fields of a failed record may have ended with the line; otherwise the rest of
            // its line goes.
            if (std::exchange(skipRestOfLine, false) && reader.Here().column != 1)
                reader.SkipToNextLine();
            if (reader.AtEnd())
                break;
            const platform::Position start = reader.Here();
            const Module1::CellCentre centre = Module1::ReadRecord(reader, &field);
            tile({Module1::TileCol, Module1::TileRow, centre,
                  Module1::SplitEdgeCodes(Module1::EdgeCodes), start, reader.FieldStart()});
        } catch (const platform::InputError& error) {
            fail(error.Where(), Describe(error, field));
            if (after == AfterFailure::Stop || StopsReading(error.Failure()))
                break;
            skipRestOfLine = true;
        } catch (const Module1::CentreOverflow& overflow) {
            fail(overflow.Where(), limits.Describe(overflow));
            if (after == AfterFailure::Stop)
                break;
            skipRestOfLine = true;
        }
    }
    return outcome;
}

} // namespace kortiva::pile
