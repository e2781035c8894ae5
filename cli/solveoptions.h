#pragma once

#include "pile/report.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kortiva::cli {

// What `solve` and `generate` share: where the result goes and in which form, and when to stop.
struct CommonOptions {
    std::string output;
    std::string format = "text";
    bool quiet = false;
    bool verbose = false;
    std::optional<double> timeLimit;
    // How diagnostics are written as text: colour and lines on a terminal.
    pile::ReportStyle textStyle;

    bool Json() const { return format == "json"; }
    pile::ReportStyle DiagnosticStyle() const {
        return Json() ? pile::ReportStyle{.format = pile::Format::Json} : textStyle;
    }
};

struct SolveOptions {
    std::string bag;
    std::string board = "pile";
    std::string border = "plain";
    std::string fixed; // a pile file of the tiles fixed on the board; none: no tile fixed
    bool count = false;
    std::int64_t limit = 0;
    bool estimate = false; // with count: from random probes instead
    int jobs = 0;          // threads; 0: one for each core
    int part = 1;          // part `part` of `parts` of the count
    int parts = 1;
    std::vector<std::string> add; // files of counted parts, to add up instead of counting
    bool unique = false;
    std::string second; // with --unique: where a second solution goes
    CommonOptions common;
};

struct GenerateOptions {
    std::string board;
    double plainShare = 1.0 / 3;
    std::optional<std::uint64_t> seed;
    bool shuffle = false;
    bool unique = false;
    std::string fixedOutput; // with --unique: where the fixed tiles go; none: no tile fixed
    int jobs = 0;            // threads for --fixed-output's searches; 0: one for each core
    CommonOptions common;
};

} // namespace kortiva::cli
