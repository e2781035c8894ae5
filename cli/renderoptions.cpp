/*
 * Picks the output format from the ending of the file name, whatever its case: "Plan.PNG" gives
 * Png, an unknown ending gives nullopt.
 */
#include "cli/renderoptions.h"

#include <QFile>
#include <QString>

namespace kortiva::pile {

std::optional<OutputFormat> FormatOf(const std::string& output) {
    const QString name = QFile::decodeName(output.c_str()).toLower();
    if (name.endsWith(".png"))
        return OutputFormat::Png;
    if (name.endsWith(".svg"))
        return OutputFormat::Svg;
    if (name.endsWith(".pdf"))
        return OutputFormat::Pdf;
    return std::nullopt;
}

} // namespace kortiva::pile
