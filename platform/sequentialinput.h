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

// Delivers the fields of a text stream one at a time (the rules are in the README's pile file
// section). Streams: it holds one buffer and the field being read, never the whole text.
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
