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
    return {Severity::Error, std::nullopt, error.what(), {}, {}};
}

Diagnostic PileReading::Failed(const reader::InputError& error, RecordField field) {
    if (error.Failure() == InputFailure::ReadError || error.Failure() == InputFailure::FileChanged)
        mOutcome.unreadable = "cannot read " + mName + ": " + error.what();
    return Fail(error.Where(), Describe(error, field));
}

Diagnostic PileReading::Failed(const reader::CentreOverflow& overflow) {
    return Fail(overflow.Where(),
                DescribeOverflow(overflow, overflow.Axis() == 'x' ? mColumn : mRow));
}

Diagnostic PileReading::Fail(const reader::Position& where, std::string message) {
    if (!mOutcome.importFails) {
        mOutcome.importFails = true;
        mOutcome.importStops = where;
    }
    return {Severity::Error, where, std::move(message), {}, {}};
}

} // namespace kortiva::pile
