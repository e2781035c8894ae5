/*
 * Settles the format of a rendering: one set in the options wins, and otherwise the end of the
 * output name decides, or gives none.
 */
#include "pile/renderoptions.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kortiva::pile {

std::optional<OutputFormat> FormatOf(const std::string& output) {
    const auto endsWith = [&](std::string_view extension) {
        // A shorter name is turned down first, or the comparison would start before its beginning.
        return output.size() >= extension.size() &&
               std::equal(extension.begin(), extension.end(), output.end() - extension.size(),
                          [](char wanted, char given) {
                              // Only the name is lowered, so the extension must be passed in lower
                              // case.
                              return wanted == std::tolower(static_cast<unsigned char>(given));
                          });
    };
    if (endsWith(".png"))
        return OutputFormat::Png;
    if (endsWith(".svg"))
        return OutputFormat::Svg;
    if (endsWith(".pdf"))
        return OutputFormat::Pdf;
    return std::nullopt;
}

std::optional<OutputFormat> FormatOf(const RenderOptions& options) {
    return options.format ? options.format : FormatOf(options.output);
}

} // namespace kortiva::pile
