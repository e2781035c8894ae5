#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace kortiva::platform {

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

    // True when no further field stands before the end of the text.
    bool AtEnd();
    // Both throw InputError and leave the target unchanged when the field cannot be delivered.
    // A malformed field is passed over, so a further read would take the next one.
    void Read(std::int16_t& value);
    void Read(std::string& text);

    // Where the field last read, or last failed, begins (its opening quote when quoted).
    Position FieldStart() const noexcept;
    // Where reading stands now.
    Position Here() const noexcept;
    // Passes over what is left of the current line and its line end, quotes or not, so that
    // reading goes on at the start of the next line.
    void SkipToNextLine();

private:
    struct State;
    std::unique_ptr<State> mState;
};

// Files opened by number (1 to 255) for sequential reading, as the import run uses them, from one
// thread. Only regular files open; anything else (a folder, a pipe, a device) is an InputError, as
// is opening a number already open or using one that is not. A file whose size at its end differs
// from its size when it was opened, or from what was read of it, changed while it was read: the
// read that meets its end fails. Closing a number not open does nothing.
void OpenForInput(const QString& path, int fileNumber);
bool AtEndOfFile(int fileNumber);
void InputField(int fileNumber, std::int16_t& value);
void InputField(int fileNumber, std::string& text);
// The reader of an open file, for callers that want positions.
FieldReader& InputFile(int fileNumber);
void CloseFile(int fileNumber) noexcept;
void CloseAllFiles() noexcept;

} // namespace kortiva::platform
