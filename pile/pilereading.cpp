#include "pile/pilereading.h"

#include "reader/inputfiles.h"

#include <string>
#include <utility>

namespace kortiva::pile {
namespace {

using reader::InputFailure;
using reader::RecordField;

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

std::string Describe(const reader::InputError& error, RecordField field) {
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

// The columns and rows that the import draws, from the grid.
std::string DescribeOverflow(const reader::CentreOverflow& overflow, std::int16_t index) {
    const bool column = overflow.Axis() == 'x';
    const grid::IndexRange range = column ? grid::kColumns : grid::kRows;
    const std::string name = column ? "column" : "row";
    return "the cell centre of " + name + ' ' + std::to_string(index) +
           " leaves the 16-bit range: " + name + "s run from " + std::to_string(range.first) +
           " to " + std::to_string(range.last);
}

} // namespace

PileReading::PileReading(AfterFailure after, TileHandler tile, FailureHandler failure)
    : mAfter(after), mTile(std::move(tile)), mFailure(std::move(failure)) {}

void PileReading::Fail(const reader::Position& where, std::string message) {
    if (!mOutcome.importFails) {
        mOutcome.importFails = true;
        mOutcome.importStops = where;
    }
    mFailure({Severity::Error, where, std::move(message), {}, {}});
}

std::optional<reader::FieldReader> PileReading::Open(const std::filesystem::path& path) {
    try {
        return reader::OpenRegularFile(path);
    } catch (const reader::InputError& error) {
        mFailure({Severity::Error, std::nullopt, error.what(), {}, {}});
        mOutcome.importFails = true;
        return std::nullopt;
    }
}

void PileReading::Read(reader::FieldReader& reader) {
    for (;;) {
        RecordField field = RecordField::Column;
        try {
            // The fields of a failed record may have ended with the line; otherwise the rest of
            // its line goes.
            if (std::exchange(mSkipRestOfLine, false) && reader.Here().column != 1)
                reader.SkipToNextLine();
            if (reader.AtEnd())
                return;
            const reader::Position start = reader.Here();
            const grid::CellCentre centre =
                reader::ReadRecord(reader, mTileCol, mTileRow, mEdgeCodes, grid::kOrigin, &field);
            const reader::EdgeCodeList codes = reader::SplitEdgeCodes(mEdgeCodes);
            mTile({{mTileCol, mTileRow, centre, codes.kinds, start}, codes, reader.FieldStart()});
        } catch (const reader::InputError& error) {
            Fail(error.Where(), Describe(error, field));
            if (mAfter == AfterFailure::Stop || StopsReading(error.Failure()))
                return;
            mSkipRestOfLine = true;
        } catch (const reader::CentreOverflow& overflow) {
            Fail(overflow.Where(),
                 DescribeOverflow(overflow, overflow.Axis() == 'x' ? mTileCol : mTileRow));
            if (mAfter == AfterFailure::Stop)
                return;
            mSkipRestOfLine = true;
        }
    }
}

ReadOutcome ReadPile(const std::filesystem::path& path, AfterFailure after,
                     const PileReading::TileHandler& tile,
                     const PileReading::FailureHandler& failure) {
    PileReading reading(after, tile, failure);
    if (std::optional<reader::FieldReader> file = reading.Open(path))
        reading.Read(*file);
    return reading.Outcome();
}

} // namespace kortiva::pile
