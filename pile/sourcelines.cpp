/*
 * Fetches lines of a file by number without holding its text, and places a caret under a column. A
 * fetch seeks to the nearest kept start at or before its line and reads on from there, keeping the
 * further starts it passes for later fetches.
 */
#include "pile/sourcelines.h"

#include "pile/text.h"

namespace kortiva::pile {

SourceLines::SourceLines(const std::filesystem::path& path) : mFile(path, std::ios::binary) {
    // Leaves mStarts empty, by which Line knows that there is nothing to read.
    if (!mFile)
        return;
    char mark[3] = {};
    mFile.read(mark, 3);
    const bool byteOrderMark =
        mFile.gcount() == 3 && mark[0] == '\xEF' && mark[1] == '\xBB' && mark[2] == '\xBF';
    mFile.clear();
    mStarts.push_back(byteOrderMark ? 3 : 0);
}

std::optional<std::string> SourceLines::Line(std::int64_t line) {
    if (mStarts.empty() || line < 1)
        return std::nullopt;
    const auto known =
        std::min<std::size_t>(static_cast<std::size_t>((line - 1) / kStride), mStarts.size() - 1);
    mFile.clear();
    mFile.seekg(mStarts[known]);
    std::streambuf& bytes = *mFile.rdbuf();
    std::string text;
    for (std::int64_t at = static_cast<std::int64_t>(known) * kStride + 1;; ++at) {
        if ((at - 1) % kStride == 0 &&
            static_cast<std::size_t>((at - 1) / kStride) == mStarts.size())
            mStarts.push_back(mFile.tellg());
        text.clear();
        int byte = bytes.sbumpc();
        // A line end that closes the file begins no further line.
        if (byte == std::char_traits<char>::eof())
            return std::nullopt;
        while (byte != std::char_traits<char>::eof() && byte != '\n' && byte != '\r') {
            text += static_cast<char>(byte);
            byte = bytes.sbumpc();
        }
        if (byte == '\r' && bytes.sgetc() == '\n')
            bytes.sbumpc();
        // Tested before the end of the file, so a last line without a line end still counts.
        if (at == line)
            return text;
        if (byte == std::char_traits<char>::eof())
            return std::nullopt;
    }
}

std::string CaretUnder(const std::string& line, std::int64_t column) {
    std::string caret;
    std::int64_t character = 1;
    for (std::size_t at = 0; at < line.size() && character < column; ++at) {
        if (ContinuesCharacter(line[at]))
            continue;
        caret += line[at] == '\t' ? '\t' : ' ';
        ++character;
    }
    // A column past the line's end is padded: "ab" with column 5 gets four blanks, then the caret.
    caret.append(static_cast<std::size_t>(std::max<std::int64_t>(column - character, 0)), ' ');
    return caret + '^';
}

} // namespace kortiva::pile
