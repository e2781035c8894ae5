#pragma once

#include <optional>
#include <string>

namespace kortiva::pile {

enum class OutputFormat { Png, Svg, Pdf };

// The output format that a file name's extension asks for, in any letter case.
std::optional<OutputFormat> FormatOf(const std::string& output);

struct RenderOptions {
    std::string input;
    std::string output;
    // For SVG and PDF only:
    bool fit = false;
    std::optional<double> tileWidth = std::nullopt; // millimetres
    std::optional<double> stroke = std::nullopt;    // millimetres
    bool outline = false;
    bool cut = false; // needs tileWidth
    double kerf = 0;  // millimetres, with outline
};

} // namespace kortiva::pile
