#pragma once

#include "reader/fieldreader.h"

#include <filesystem>
#include <string>

namespace kortiva::reader {

// A reader of the regular file at `path`, named as the system names it, in bytes. Anything else
// (a folder, a pipe, a device) is an InputError, as is a file that cannot be opened. A file whose
// size at its end differs from its size when it was opened, or from what was read of it, changed
// while it was read: the read that reaches its end fails.
FieldReader OpenRegularFile(const std::filesystem::path& path);

// What a command line writes for standard input in place of a file's name.
inline constexpr const char* kStandardInputName = "-";
// A reader of standard input, whatever it is: a pipe, a terminal or a file.
FieldReader OpenStandardInput();
// All that standard input holds, read to its end. Throws InputError for a read error.
std::string ReadStandardInput();

// Files opened by number (1 to 255) for sequential reading, as the import run uses them, from one
// thread. Opening a number already open or using one that is not is an InputError. Closing a
// number not open does nothing.
void OpenForInput(const std::filesystem::path& path, int fileNumber);
// The reader of an open file.
FieldReader& InputFile(int fileNumber);
void CloseFile(int fileNumber) noexcept;
void CloseAllFiles() noexcept;

} // namespace kortiva::reader
