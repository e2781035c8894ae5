#include "pile/pilereading.h"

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

// A failure of a field in words, and the code of its kind.
std::pair<std::string_view, std::string> Describe(const reader::InputError& error,
                                                  RecordField field) {
    const std::string name = FieldName(field);
    const std::string is = field == RecordField::EdgeCodes ? " are " : " is ";
    switch (error.Failure()) {
    case InputFailure::NotANumber:
    case InputFailure::OutOfRange:
        return {error.Failure() == InputFailure::NotANumber ? "not-a-number"
                                                            : "number-out-of-range",
                "the " + name + is + (error.Found().empty() ? "empty" : Quoted(error.Found())) +
                    ", expected a whole number from -32768 to 32767"};
    case InputFailure::UnclosedQuote:
        return {"unclosed-quote",
                "the quote that opens the " + name + " is not closed: expected a closing quote"};
    case InputFailure::TextAfterQuote:
        return {"text-after-quote",
                "the " + name + " go" + (field == RecordField::EdgeCodes ? "" : "es") +
                    " on after the closing quote: expected a comma or the end of the line"};
    default:
        return {"cannot-read", error.what()};
    }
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

bool PileReading::StopsReading(const reader::InputError& error) noexcept {
    const InputFailure failure = error.Failure();
    return failure == InputFailure::NoField || failure == InputFailure::ReadError ||
           failure == InputFailure::FileChanged || failure == InputFailure::CannotOpen;
}

Diagnostic PileReading::CannotOpen(const reader::InputError& error) {
    mOutcome.importFails = true;
    mOutcome.unreadable = error.what();
    return {Severity::Error, "cannot-open", std::nullopt, error.what(), {}, {}};
}

Diagnostic PileReading::Failed(const reader::InputError& error, RecordField field) {
    if (error.Failure() == InputFailure::ReadError || error.Failure() == InputFailure::FileChanged)
        mOutcome.unreadable = "cannot read " + mName + ": " + error.what();
    // A record that begins where the last one ended, within a line, follows a comma after the
    // last one's edge codes: that comma is what starts it.
    // The comma promised a field, which the reader gives as empty even at the end of the file.
    if (field == RecordField::Column && mRecordEnd.column > 1 &&
        error.Failure() == InputFailure::NotANumber && error.Found().empty())
        return TrailingComma();
    if (error.Failure() == InputFailure::NoField)
        return CutShort(field);
    auto [code, message] = Describe(error, field);
    return Fail(code, error.Where(), std::move(message));
}

Diagnostic PileReading::Failed(const reader::CentreOverflow& overflow) {
    return Fail("centre-out-of-range", overflow.Where(),
                DescribeOverflow(overflow, overflow.Axis() == 'x' ? mColumn : mRow));
}

// The comma stands just before where the last record ended.
Diagnostic PileReading::TrailingComma() {
    std::string message;
    AppendTo(message, "the comma after the edge codes of tile ", mColumn, ',', mRow,
             " starts another record, whose column is empty");
    return Fail("trailing-comma", {mRecordEnd.line, mRecordEnd.column - 1}, message);
}

// The file ends inside a record, after its column or its row.
Diagnostic PileReading::CutShort(RecordField field) {
    std::string message;
    if (field == RecordField::Row)
        AppendTo(message, "the file ends inside the record on line ", mRecordStart.line,
                 ": its row and edge codes are missing");
    else
        AppendTo(message, "the file ends inside the record of tile ", mColumn, ',', mRow,
                 " on line ", mRecordStart.line, ": its edge codes are missing");
    return Fail("record-cut-short", mRecordStart, message);
}

Diagnostic PileReading::Fail(std::string_view code, const reader::Position& where,
                             std::string message) {
    if (!mOutcome.importFails) {
        mOutcome.importFails = true;
        mOutcome.importStops = where;
    }
    return {Severity::Error, code, where, std::move(message), {}, {}};
}

} // namespace kortiva::pile
