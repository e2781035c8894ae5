#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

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

// A read or open that cannot deliver what was asked. A failure inside a text says where (at the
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
    // Each throws InputError and leaves the target unchanged when the field cannot be delivered.
    // A malformed field is passed over, so a further read would take the next one.
    void Read(std::int16_t& value);
    void Read(std::string& text);
    // A text as a view that is valid until the next read.
    void Read(std::string_view& text);

    // Nearly every record of a pile is two plain numbers and a plain text: each number of at most
    // five digits after an optional sign and followed at once by a comma, and a text of printable
    // ASCII without blanks, commas or an opening quote, followed by its line end or a comma. Reads
    // such three fields at once when the buffer holds them whole, the text as a view into the
    // buffer that is valid until the next read, and tells where the first two begin. False,
    // having consumed nothing, for anything else: the fields are then read one at a time.
    bool TryReadPlainRecord(std::int16_t& first, std::int16_t& second, std::string_view& text,
                            Position& firstStart, Position& secondStart) noexcept;

    // Where the field last read, or last failed, begins (its opening quote when quoted).
    Position FieldStart() const noexcept { return mCursor->mFieldStart; }
    // Whether that field stands between quotes.
    bool FieldQuoted() const noexcept { return mCursor->mFieldQuoted; }
    // Where reading stands now.
    Position Here() const noexcept { return mCursor->Here(); }
    // Passes over what is left of the current line and its line end, quotes or not, so that
    // reading goes on at the start of the next line.
    void SkipToNextLine();

private:
    // Where reading stands in the buffer.
    struct Cursor {
        Position Here() const noexcept { return {mLine, mColumn}; }
        bool FieldBegins() const noexcept;

        unsigned char* mBytes = nullptr;
        std::size_t mPos = 0;
        std::size_t mEnd = 0;
        std::int64_t mLine = 1;
        std::int64_t mColumn = 1;
        Position mFieldStart;
        bool mFieldQuoted = false;
        bool mStarted = false; // a byte order mark at the start has been passed over
        bool mFieldPromised = false;
    };
    struct State;

    bool AtEndOfText();

    std::unique_ptr<State> mState;
    Cursor* mCursor; // inside *mState, so it stays put when the reader moves
};

// A field begins at mPos: a character other than a blank or a line end stands there.
inline bool FieldReader::Cursor::FieldBegins() const noexcept {
    return mStarted && mPos < mEnd && mBytes[mPos] > ' ';
}

// Where character `index` (from 0) of a field's text stands, the field beginning at `start`, at
// its opening quote when `quoted`: inside quotes a doubled quote takes two columns and a line end
// starts a line. Past the end of the text, where the next character would stand.
Position CharacterPosition(Position start, bool quoted, std::string_view text, std::size_t index);

namespace detail {

// The bytes of a plain text: printable ASCII but the comma.
inline constexpr std::array<bool, 256> kPlainTextByte = [] {
    std::array<bool, 256> plain{};
    for (int byte = '!'; byte <= '~'; ++byte)
        plain[static_cast<std::size_t>(byte)] = byte != ',';
    return plain;
}();

} // namespace detail

// One pass over the bytes, which stops at the NUL after what the buffer holds.
inline bool FieldReader::TryReadPlainRecord(std::int16_t& first, std::int16_t& second,
                                            std::string_view& text, Position& firstStart,
                                            Position& secondStart) noexcept {
    Cursor& cursor = *mCursor;
    if (!cursor.mStarted)
        return false;
    const unsigned char* const record = cursor.mBytes + cursor.mPos;
    const unsigned char* at = record;
    const auto number = [&at](std::int16_t& value) {
        const bool negative = *at == '-';
        at += *at == '-' || *at == '+';
        const unsigned char* const digits = at;
        std::int32_t magnitude = 0;
        for (unsigned digit; at - digits < 6 && (digit = *at - unsigned{'0'}) <= 9; ++at)
            magnitude = magnitude * 10 + static_cast<std::int32_t>(digit);
        if (at == digits || at - digits > 5 || *at != ',' || magnitude > (negative ? 32768 : 32767))
            return false;
        ++at;
        value = static_cast<std::int16_t>(negative ? -magnitude : magnitude);
        return true;
    };
    std::int16_t firstValue = 0;
    std::int16_t secondValue = 0;
    if (!number(firstValue))
        return false;
    const unsigned char* const secondField = at;
    if (!number(secondValue) || *at == '"')
        return false;
    const unsigned char* const textStart = at;
    while (detail::kPlainTextByte[*at])
        ++at;
    const unsigned char end = *at;
    std::size_t next = static_cast<std::size_t>(at - record) + 1;
    if (end == '\r') {
        // A LF may follow in what the buffer does not hold yet.
        if (at + 1 == cursor.mBytes + cursor.mEnd)
            return false;
        next += at[1] == '\n';
    } else if (end != '\n' && end != ',') {
        return false;
    }
    const auto column = [&](const unsigned char* field) {
        return Position{cursor.mLine, cursor.mColumn + (field - record)};
    };
    firstStart = column(record);
    secondStart = column(secondField);
    cursor.mFieldStart = column(textStart);
    cursor.mFieldQuoted = false;
    cursor.mFieldPromised = end == ',';
    if (cursor.mFieldPromised) {
        cursor.mColumn += static_cast<std::int64_t>(next);
    } else {
        ++cursor.mLine;
        cursor.mColumn = 1;
    }
    cursor.mPos += next;
    first = firstValue;
    second = secondValue;
    text = {reinterpret_cast<const char*>(textStart), static_cast<std::size_t>(at - textStart)};
    return true;
}

} // namespace kortiva::reader
