#pragma once

#include "grid/grid.h"
#include "pile/sourcelines.h"
#include "reader/fieldreader.h"

#include <charconv>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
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
    // What kind of diagnostic it is, in words that scripts may rely on ("edges-misfit"); the
    // README lists them.
    std::string_view code;
    std::optional<reader::Position> where; // none for what concerns the whole file
    std::string message;
    std::optional<TileRef> tile;
    std::optional<TileRef> other; // the second tile of a pair
};

enum class Format { Text, Json };

// How a report is written.
struct ReportStyle {
    Format format = Format::Text;
    bool quiet = false;     // the summary alone
    bool colour = false;    // the text coloured as compilers colour it on a terminal
    bool showLines = false; // each diagnostic's line of the file, with a caret under its column
};

// What the check found in one file besides its diagnostics.
struct Figures {
    std::int64_t tiles = 0;
    std::int64_t fitting = 0;
    std::int64_t mismatched = 0;
    std::int64_t open = 0;
    bool importFails = false;
    std::optional<reader::Position> importStops;
};

// The version of the JSON objects that reports write; it grows when their meaning changes.
inline constexpr int kJsonSchema = 1;

// Writes the diagnostics of one file as it gets them, in the form editors and CI read
// (FILE:LINE:COLUMN: severity: message) or as one JSON object a line, and counts them. `file` is
// the name as given ("-" for standard input); the lines shown come from it.
class Report {
public:
    Report(std::ostream& out, const ReportStyle& style, std::string file);
    ~Report();

    void Add(const Diagnostic& diagnostic);
    // Calls `fill` to write the diagnostic only when it is shown: a file may hold a great many.
    // The diagnostic it gets is reused, its message empty.
    template <class Fill> void Add(Severity severity, std::string_view code, Fill&& fill) {
        Count(severity);
        if (mStyle.quiet)
            return;
        mDiagnostic.severity = severity;
        mDiagnostic.code = code;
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
    bool Shows() const noexcept { return !mStyle.quiet; }
    std::int64_t Errors() const noexcept { return mErrors; }

private:
    void Count(Severity severity) noexcept;
    void Write(const Diagnostic& diagnostic);
    void WriteText(const Diagnostic& diagnostic);
    void WriteJson(const Diagnostic& diagnostic);

    std::ostream& mOut;
    ReportStyle mStyle;
    std::string mFile;  // as given
    std::string mShown; // as the text shows it
    std::unique_ptr<SourceLines> mLines;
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
// Between double quotes, with quotes, backslashes and control characters escaped and characters
// that cannot be seen (a byte order mark, a zero-width or a no-break space) shown by their code,
// <U+FEFF>, so that a message stays on its line and says what the file holds.
std::string Quoted(std::string_view text);
// The name of a file as a report shows it: "<stdin>" for "-".
std::string ShownName(const std::string& file);
// The name of a file as the JSON objects carry it, a key and its value: "text" and the name, or
// "bytes" and the name's bytes in base64 where it is not UTF-8.
std::pair<std::string_view, std::string> JsonFileName(const std::string& file);

} // namespace kortiva::pile
