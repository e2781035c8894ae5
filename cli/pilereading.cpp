/*
 * Reads pile records one after another, handing whole ones to a tile handler and turning
 * exceptions from the reader or the record rule into worded diagnostics. ReadPile opens the file
 * through PileReading::Open and runs Read over it; Read keeps the current record in members and
 * the first failure in mOutcome. When a cell centre overflows, CentreLimits searches for the
 * columns and rows that do fit, using the same ReadRecord, so that the message can name the range.
 */
#include "cli/pilereading.h"

#include "import/modulevariables.h"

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

// `field` is the one being read when the error was thrown. The wording bends to it, as edge codes
// are plural: "the column goes on", but "the edge codes go on".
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

// After these failures going on to the next line is no use, so Read ends even with
// AfterFailure::GoOn.
bool StopsReading(InputFailure failure) {
    return failure == InputFailure::NoField || failure == InputFailure::ReadError ||
           failure == InputFailure::FileChanged || failure == InputFailure::CannotOpen;
}

// Whether the import draws a record with this column (or row) and 0 for the other: asked of the
// record rule itself, so that the limits follow the origin and the grid.
bool CentreFits(std::int16_t index, bool column) {
    // A one-line record with empty edge codes, such as "7,0," for column 7.
    const std::string record =
        column ? std::to_string(index) + ",0,\n" : "0," + std::to_string(index) + ",\n";
    platform::FieldReader reader(std::make_unique<std::stringbuf>(record));
    std::int16_t tileCol = 0;
    std::int16_t tileRow = 0;
    std::string codes;
    try {
        Module1::ReadRecord(reader, tileCol, tileRow, codes);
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
    // `fits` is known to fit and `fails` is taken not to; the gap is halved until they are
    // neighbours. Towards 32767 it starts with 0 and 32768 and tries 16384 first. `middle` lies
    // strictly between the two, so the cast to 16 bits loses nothing.
    while (std::abs(fails - fits) > 1) {
        const int middle = fits + (fails - fits) / 2;
        (CentreFits(static_cast<std::int16_t>(middle), column) ? fits : fails) = middle;
    }
    return static_cast<std::int16_t>(fits);
}

// The columns and rows that the import draws with the present origin, found once a reading.
class CentreLimits {
public:
    // `index` is the column or the row that overflowed.
    std::string Describe(const Module1::CentreOverflow& overflow, std::int16_t index) {
        const bool column = overflow.Axis() == 'x';
        // The search parses many small records, so it waits for the first overflow and its result
        // is kept for later ones.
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
        constexpr int kLowest = std::numeric_limits<std::int16_t>::min();
        constexpr int kHighest = std::numeric_limits<std::int16_t>::max();
        mColumns = {FurthestFitting(true, kLowest), FurthestFitting(true, kHighest)};
        mRows = {FurthestFitting(false, kLowest), FurthestFitting(false, kHighest)};
        mFound = true;
    }

    bool mFound = false;
    std::pair<std::int16_t, std::int16_t> mColumns;
    std::pair<std::int16_t, std::int16_t> mRows;
};

} // namespace

void UseDesktopOrigin() noexcept {
    Module1::OriginX = 50;
    Module1::OriginY = 50;
}

PileReading::PileReading(AfterFailure after, TileHandler tile, FailureHandler failure)
    : mAfter(after), mTile(std::move(tile)), mFailure(std::move(failure)) {}

void PileReading::Fail(const platform::Position& where, std::string message) {
    // Only the first failure sets importStops: the import would have ended there, though this
    // reading may go on to find more.
    if (!mOutcome.importFails) {
        mOutcome.importFails = true;
        mOutcome.importStops = where;
    }
    mFailure({Severity::Error, where, std::move(message), {}, {}});
}

bool PileReading::Open(const std::string& path, std::optional<PileFile>& file) {
    try {
        file.emplace(path);
        return true;
    } catch (const platform::InputError& error) {
        mFailure({Severity::Error, std::nullopt, error.what(), {}, {}});
        mOutcome.importFails = true;
        return false;
    }
}

ReadEnd PileReading::Read(platform::FieldReader& reader, std::int64_t stopAt) {
    CentreLimits limits;
    for (;;) {
        RecordField field = RecordField::Column;
        // Skipping a line and testing for the end are inside the try too, so that an InputError
        // from them is reported like one from a record.
        try {
            // The fields of a failed record may have ended with the line; otherwise the rest of
            // its line goes.
            if (std::exchange(mSkipRestOfLine, false) && reader.Here().column != 1)
                reader.SkipToNextLine();
            // The offset may be met before the blank lines that AtEnd passes over, or after.
            if (reader.Offset() < stopAt && reader.AtEnd())
                return ReadEnd::TextEnd;
            // AtEnd may have moved past blank lines, so the offset is tested again: with stopAt at
            // 100, landing on 100 at a line start gives AtOffset, landing on 104 gives PastOffset.
            if (reader.Offset() >= stopAt) [[unlikely]]
                return reader.Offset() == stopAt && reader.AtLineStart() ? ReadEnd::AtOffset
                                                                         : ReadEnd::PastOffset;
            const platform::Position start = reader.Here();
            // The results go into members because the overflow handler below needs the column or
            // row after ReadRecord has thrown. `field` tells the InputError handler how far the
            // record got.
            const Module1::CellCentre centre =
                Module1::ReadRecord(reader, mTileCol, mTileRow, mEdgeCodes, &field);
            mTile({mTileCol, mTileRow, centre, Module1::SplitEdgeCodes(mEdgeCodes), start,
                   reader.FieldStart()});
        } catch (const platform::InputError& error) {
            Fail(error.Where(), Describe(error, field));
            if (mAfter == AfterFailure::Stop || StopsReading(error.Failure()))
                return ReadEnd::TextEnd;
            // Acted on at the top of the next round. If the failed record already used up its
            // line, the reader is at column 1, and skipping would lose the record that follows.
            mSkipRestOfLine = true;
        } catch (const Module1::CentreOverflow& overflow) {
            Fail(overflow.Where(),
                 limits.Describe(overflow, overflow.Axis() == 'x' ? mTileCol : mTileRow));
            if (mAfter == AfterFailure::Stop)
                return ReadEnd::TextEnd;
            mSkipRestOfLine = true;
        }
    }
}

// If OpenForInput throws, the object was never built and its destructor does not run, so CloseFile
// is called just for a file that was opened.
PileFile::PileFile(const std::string& path) {
    platform::OpenForInput(path, Module1::kPileFileNumber);
}

PileFile::~PileFile() {
    platform::CloseFile(Module1::kPileFileNumber);
}

platform::FieldReader& PileFile::Reader() {
    return platform::InputFile(Module1::kPileFileNumber);
}

ReadOutcome ReadPile(const std::string& path, AfterFailure after,
                     const PileReading::TileHandler& tile,
                     const PileReading::FailureHandler& failure) {
    PileReading reading(after, tile, failure);
    // Closes the file on return. It stays empty when Open fails, and the outcome then has
    // importFails set but no position.
    std::optional<PileFile> file;
    if (reading.Open(path, file))
        reading.Read(file->Reader());
    return reading.Outcome();
}

} // namespace kortiva::pile
