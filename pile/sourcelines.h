#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace kortiva::pile {

// The lines of a file fetched again by number, to be shown beside a diagnostic: lines end at
// CR LF, LF or CR, and a byte order mark at the start is no part of line 1. The start of every
// kStride-th line is kept once passed, so that fetching a line reads at most that many lines.
class SourceLines {
public:
    explicit SourceLines(const std::filesystem::path& path);

    // Line `line` (from 1) without its line end; none past the end of the file, or when the file
    // cannot be read.
    std::optional<std::string> Line(std::int64_t line);

private:
    static constexpr std::int64_t kStride = 4096;

    std::ifstream mFile;
    std::vector<std::streamoff> mStarts; // of lines 1, kStride + 1, 2 kStride + 1, ...
};

// What stands under a line to point at `column` (counted in characters, from 1): a blank for each
// character before it, a tab for a tab, so that it lines up as the line does, and a caret.
std::string CaretUnder(const std::string& line, std::int64_t column);

} // namespace kortiva::pile
