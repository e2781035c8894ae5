#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace kortiva::reader {

// A place in a text as an editor shows it: lines from 1 (CR LF, LF and CR each end one), columns
// in characters from 1.
struct Position {
    std::int64_t line = 1;
    std::int64_t column = 1;
    bool operator==(const Position&) const = default;
};

// Why a read or an open could not deliver what was asked.
enum class InputFailure {
    NoField,        // "no field before the end of the text"
    NotANumber,     // "not a whole number"
    OutOfRange,     // "number out of range"
    UnclosedQuote,  // "quoted text is not closed"
    TextAfterQuote, // "text after the closing quote"
    ReadError,      // "read error: ...", the stream itself failed
    FileChanged,    // "the file changed while it was read"
    CannotOpen,     // "cannot open PATH: ...", or PATH "is not a regular file"
    FileNumber,     // "file number N is not open" (out of range, already open)
};

// A read or open that cannot deliver what was asked. A failure inside a text tells where (at the
// field, or at what broke it) and, for a field, the start of what was found there.
class InputError : public std::runtime_error {
public:
    InputError(InputFailure failure, const std::string& message, Position where = {},
               std::string found = {});

    InputFailure Failure() const noexcept { return mFailure; }
    const Position& Where() const noexcept { return mWhere; }
    // UTF-8, at most kFoundLength characters, then "..." when the field was longer.
    const std::string& Found() const noexcept { return mFound; }

    static constexpr int kFoundLength = 32;

private:
    InputFailure mFailure;
    Position mWhere;
    std::string mFound;
};

// Delivers the fields of a text stream one at a time. It holds one buffer and the text field being
// read, never the whole text; a number field is checked as it streams by. The rules:
// - A comma or a line end (CR LF, LF or CR) ends a field; a comma always promises one more field,
//   so "1,2," at the end of a line or of the text ends with an empty field.
// - Blanks (spaces, tabs) around a field are dropped; inside it they are kept.
// - A field may stand between double quotes: commas, line ends and blanks inside are part of it,
//   and a doubled quote is one quote. After the closing quote only blanks may come before the
//   comma or line end. A quote inside an unquoted field is an ordinary character.
// - Between records, and at the end of the text, empty lines and lines of blanks are skipped.
// - The text is UTF-8, a byte order mark at its start is skipped, and a byte that does not begin a
//   valid UTF-8 sequence is read as its Windows-1252 character. Text fields are delivered as
//   UTF-8.
// - A number is an optional + or - and decimal digits only, from -32768 to 32767, leading zeros
//   allowed; it may be quoted if nothing else stands inside the quotes.
// - A text field may be of any length.
// - Failures are InputErrors (see InputFailure). A stream that throws fails as a read error.
class FieldReader {
public:
    explicit FieldReader(std::unique_ptr<std::streambuf> bytes);
    ~FieldReader();
    FieldReader(FieldReader&&) noexcept;
    FieldReader& operator=(FieldReader&&) noexcept;

    // True when no further field stands before the end of the text. Otherwise what stands before
    // the next field (blanks, and empty lines unless a comma promised the field) is passed over,
    // so that Here() is where that field begins.
    bool AtEnd() { return !mCursor->FieldBegins() && AtEndOfText(); }
    // Both throw InputError and leave the target unchanged when the field cannot be delivered.
    // A malformed field is passed over, so a further read would take the next one.
    void Read(std::int16_t& value) {
        if (!mCursor->TryReadPlainNumber(value))
            ReadAnyNumber(value);
    }
    void Read(std::string& text) {
        if (!mCursor->TryReadPlainText(text))
            ReadAnyText(text);
    }

    // Where the field last read, or last failed, begins (its opening quote when quoted).
    Position FieldStart() const noexcept { return mCursor->mFieldStart; }
    // Where reading stands now.
    Position Here() const noexcept { return mCursor->Here(); }
    // Passes over what is left of the current line and its line end, quotes or not, so that
    // reading goes on at the start of the next line.
    void SkipToNextLine();

private:
    // Where reading stands in the buffer. Nearly every field of a pile is a plain number or plain
    // ASCII text followed by a comma or a line end that the buffer already holds: those are read
    // here, inline, and all the rest by the general rules.
    struct Cursor {
        Position Here() const noexcept { return {mLine, mColumn}; }
        bool FieldBegins() const noexcept;
        bool TryReadPlainNumber(std::int16_t& value) noexcept;
        bool TryReadPlainText(std::string& text);
        bool TryTakeField(std::size_t length) noexcept;

        unsigned char* mBytes = nullptr;
        std::size_t mPos = 0;
        std::size_t mEnd = 0;
        std::int64_t mLine = 1;
        std::int64_t mColumn = 1;
        Position mFieldStart;
        bool mStarted = false; // a byte order mark at the start has been passed over
        bool mFieldPromised = false;
    };
    struct State;

    bool AtEndOfText();
    void ReadAnyNumber(std::int16_t& value);
    void ReadAnyText(std::string& text);

    std::unique_ptr<State> mState;
    Cursor* mCursor; // inside *mState, so it stays put when the reader moves
};

// A field begins at mPos: a character other than a blank or a line end stands there.
inline bool FieldReader::Cursor::FieldBegins() const noexcept {
    return mStarted && mPos < mEnd && mBytes[mPos] > ' ';
}

// Takes the `length` bytes at mPos as a field, with the comma or line end after them. False,
// having taken nothing, for a CR at the end of the buffer: a LF may follow it.
inline bool FieldReader::Cursor::TryTakeField(std::size_t length) noexcept {
    std::size_t after = mPos + length;
    const unsigned char end = mBytes[after];
    if (end == '\r') {
        if (after + 1 == mEnd)
            return false;
        after += mBytes[after + 1] == '\n';
    }
    mFieldStart = Here();
    mFieldPromised = end == ',';
    mPos = after + 1;
    if (mFieldPromised) {
        mColumn += static_cast<std::int64_t>(length) + 1;
    } else {
        ++mLine;
        mColumn = 1;
    }
    return true;
}

// The common number: unquoted, at most five digits, followed at once by its comma or line end.
// False, having consumed nothing, for anything else. The digits are found and converted eight
// bytes at a time, without a branch on how many there are.
inline bool FieldReader::Cursor::TryReadPlainNumber(std::int16_t& value) noexcept {
    if (!mStarted || mEnd - mPos < 16)
        return false;
    const unsigned char* const from = mBytes + mPos;
    const bool negative = *from == '-';
    const unsigned char* const digits = from + (*from == '-' || *from == '+');
    std::uint64_t word;
    std::memcpy(&word, digits, sizeof word);
    // Digits become 0 to 9; any other byte gets its top bit from one of the two terms. A carry may
    // mark bytes after the first other byte too, which are not looked at.
    const std::uint64_t values = word ^ 0x3030303030303030;
    const std::uint64_t others = (values | (values + 0x7676767676767676)) & 0x8080808080808080;
    const int count = others == 0 ? 8 : std::countr_zero(others) / 8;
    const unsigned char end = digits[count];
    if (count == 0 || count > 5 || (end != ',' && end != '\n' && end != '\r'))
        return false;
    // The digits shifted up to the top bytes, with zeros before them, then combined in pairs, fours
    // and eights.
    std::uint64_t number = values << (8 * (8 - count));
    number = number * 10 + (number >> 8);
    number = (((number & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
              (((number >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
             32;
    const auto magnitude = static_cast<std::int32_t>(number);
    if (magnitude > (negative ? 32768 : 32767) ||
        !TryTakeField(static_cast<std::size_t>(digits + count - from)))
        return false;
    value = static_cast<std::int16_t>(negative ? -magnitude : magnitude);
    return true;
}

// The common text: unquoted, ASCII, without blanks at its ends, followed in the buffer by its
// comma or line end. False, having consumed nothing, for anything else. The end is looked for
// eight bytes at a time.
inline bool FieldReader::Cursor::TryReadPlainText(std::string& text) {
    if (!mStarted || mPos >= mEnd)
        return false;
    const unsigned char* const from = mBytes + mPos;
    if (*from <= ' ' || *from == '"' || *from == ',' || *from >= 0x80)
        return false;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    constexpr std::uint64_t kEach = 0x0101010101010101;
    // The top bit of each byte that is 0, and of no other.
    const auto zeros = [](std::uint64_t v) { return ~(((v & kLow7) + kLow7) | v) & kHigh; };
    const unsigned char* at = from;
    for (;; at += sizeof(std::uint64_t)) {
        if (static_cast<std::size_t>(mBytes + mEnd - at) < sizeof(std::uint64_t))
            return false;
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        const std::uint64_t stops = zeros(word ^ (',' * kEach)) | zeros(word ^ ('\n' * kEach)) |
                                    zeros(word ^ ('\r' * kEach)) | (word & kHigh);
        if (stops != 0) {
            at += std::countr_zero(stops) / 8;
            break;
        }
    }
    const auto length = static_cast<std::size_t>(at - from);
    if (*at >= 0x80 || at[-1] == ' ' || at[-1] == '\t' || !TryTakeField(length))
        return false;
    // Most piles give every tile codes of one length: overwriting them calls nothing.
    if (text.size() == length)
        std::memcpy(text.data(), from, length);
    else
        text.assign(reinterpret_cast<const char*>(from), length);
    return true;
}

} // namespace kortiva::reader
