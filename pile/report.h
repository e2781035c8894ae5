#pragma once

#include "pile/diagnostic.h"
#include "pile/sourcelines.h"
#include "pile/text.h"
#include "reader/fieldreader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kortiva::pile {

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

} // namespace kortiva::pile
