#pragma once

#include "grid/grid.h"
#include "reader/fieldreader.h"

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kortiva::pile {

enum class Severity { Error, Warning };

// A listed tile that a diagnostic is about, and one of its edges when it is about an edge.
struct TileRef {
    std::int16_t column = 0;
    std::int16_t row = 0;
    int slot = -1; // none
    reader::Position where;
};

struct Diagnostic {
    Severity severity = Severity::Error;
    std::optional<reader::Position> where; // none for a file that cannot be opened
    std::string message;
    std::optional<TileRef> tile;
    std::optional<TileRef> other; // the second tile of a pair
};

enum class Format { Text, Json };

// What the check found in one file besides its diagnostics.
struct Figures {
    std::int64_t tiles = 0;
    std::int64_t fitting = 0;
    std::int64_t mismatched = 0;
    std::int64_t open = 0;
    bool importFails = false;
    std::optional<reader::Position> importStops;
};

// Writes the diagnostics of one file as it gets them, in the form editors and CI read
// (FILE:LINE:COLUMN: severity: message) or as one JSON object a line, and counts them.
class Report {
public:
    Report(std::ostream& out, Format format, bool quiet, std::string file);

    void Add(const Diagnostic& diagnostic);
    // Calls `fill` to write the diagnostic only when it is shown: a file may hold a great many. The
    // diagnostic it gets is reused, its message empty.
    template <class Fill> void Add(Severity severity, Fill&& fill) {
        Count(severity);
        if (mQuiet)
            return;
        mDiagnostic.severity = severity;
        mDiagnostic.where.reset();
        mDiagnostic.message.clear();
        mDiagnostic.tile.reset();
        mDiagnostic.other.reset();
        fill(mDiagnostic);
        Write(mDiagnostic);
    }

    // The final line: the figures, how many errors and warnings, and whether the import stops.
    void Summarize(const Figures& figures);

    // Whether diagnostics are written, or only counted.
    bool Shows() const noexcept { return !mQuiet; }
    // Counts `count` diagnostics that are not shown.
    void Count(Severity severity, std::int64_t count) noexcept;

    std::int64_t Errors() const noexcept { return mErrors; }

private:
    void Count(Severity severity) noexcept;
    void Write(const Diagnostic& diagnostic);

    std::ostream& mOut;
    Format mFormat;
    bool mQuiet;
    std::string mFile;
    std::int64_t mErrors = 0;
    std::int64_t mWarnings = 0;
    Diagnostic mDiagnostic;
    std::string mLine;
};

// Appends texts, characters and whole numbers to `text`.
inline void AppendTo(std::string&) {}
template <class First, class... Rest>
void AppendTo(std::string& text, const First& first, const Rest&... rest) {
    if constexpr (std::integral<First> && !std::same_as<First, char> &&
                  !std::same_as<First, bool>) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, first).ptr;
        text.append(digits, end);
    } else {
        text += first;
    }
    AppendTo(text, rest...);
}

// "upper-left" ... "left".
std::string_view EdgeName(int slot);
// "right edge", "right and left edges", "upper-left, right and left edges".
std::string EdgesNamed(const std::vector<int>& edges);
// "male", "female", "plain", or "not drawn".
std::string_view KindName(grid::EdgeKind kind);
// Appends "3,1".
void AppendTileName(std::string& text, std::int16_t column, std::int16_t row);
// Between double quotes, with quotes, backslashes and control characters escaped, so that a
// message stays on its line.
std::string Quoted(std::string_view text);

} // namespace kortiva::pile
