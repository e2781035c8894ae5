#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace kortiva::platform {

// A read or open that cannot deliver what was asked.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Delivers the fields of a text stream one at a time. It holds one buffer and the field being
// read, never the whole text. The rules:
// - A comma or a line end (CR LF, LF or CR) ends a field; a comma always promises one more field,
//   so "1,2," at the end of a line or of the text ends with an empty field.
// - Blanks (spaces, tabs) around a field are dropped; inside it they are kept.
// - A field may stand between double quotes: commas, line ends and blanks inside are part of it,
//   and a doubled quote is one quote. After the closing quote only blanks may come before the
//   comma or line end. A quote inside an unquoted field is an ordinary character.
// - Between records, and at the end of the text, empty lines and lines of blanks are skipped.
// - The text is UTF-8, a byte order mark at its start is skipped, and a byte that does not begin a
//   valid UTF-8 sequence is read as its Windows-1252 character.
// - A number is an optional + or - and decimal digits only, from -32768 to 32767, leading zeros
//   allowed; it may be quoted if nothing else stands inside the quotes.
// - A text field may be of any length.
// - Failures, each an InputError: "no field before the end of the text", "not a whole number",
//   "number out of range", "quoted text is not closed", "text after the closing quote", and
//   "read error: ..." when the stream itself fails.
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
    void Read(std::u32string& text);

private:
    struct State;
    std::unique_ptr<State> mState;
};

// Files opened by number (1 to 255) for sequential reading, as the import run uses them, from one
// thread. Only regular files open; anything else (a folder, a pipe, a device) is an InputError, as
// is opening a number already open or using one that is not. Closing a number not open does
// nothing.
void OpenForInput(const QString& path, int fileNumber);
bool AtEndOfFile(int fileNumber);
void InputField(int fileNumber, std::int16_t& value);
void InputField(int fileNumber, std::u32string& text);
void CloseFile(int fileNumber) noexcept;
void CloseAllFiles() noexcept;

} // namespace kortiva::platform
