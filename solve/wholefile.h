#pragma once

#include <string>
#include <string_view>

namespace kortiva::solve {

// Writes `content` to a new file beside `path` and renames it to `path` once it is whole, so that
// a failed run never leaves half a file. Gives why it failed ("No space left on device"), or
// nothing.
std::string WriteWholeFile(const std::string& path, std::string_view content);

} // namespace kortiva::solve
