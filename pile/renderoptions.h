#pragma once

#include "pile/report.h"

#include <optional>
#include <string>

namespace kortiva::pile {

enum class OutputFormat { Png, Svg, Pdf };

// The output format that a file name's extension asks for, in any letter case.
std::optional<OutputFormat> FormatOf(const std::string& output);

struct RenderOptions {
    std::string input;  // "-": standard input
    std::string output; // "-": standard output
    // The output's format; without it, the output's extension chooses.
    std::optional<OutputFormat> format = std::nullopt;
    // How diagnostics are written (as text, on standard error).
    ReportStyle style = {};
    // For SVG and PDF only:
    bool fit = false;
    std::optional<double> tileWidth = std::nullopt; // millimetres
    std::optional<double> stroke = std::nullopt;    // millimetres
    bool outline = false;
    bool cut = false; // needs tileWidth
    double kerf = 0;  // millimetres, with outline
    // A puzzle card: the board (hexagon:N or a pile file) whose cells are outlined under the
    // pile's tiles, the fixed tiles; empty for none.
    std::string board = {};
};

// The format that the options ask for: theirs, or the output's extension's.
std::optional<OutputFormat> FormatOf(const RenderOptions& options);

} // namespace kortiva::pile
