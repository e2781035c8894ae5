/*
 * Lays out help text by greedy word filling. Wrapped does the breaking, and the formatter's
 * overrides pass descriptions and footers through it, at full width or at what the name column
 * leaves.
 */
#include "cli/helpformat.h"

#include <sstream>

namespace kortiva::cli {

std::string Wrapped(std::string_view text, std::size_t width) {
    std::string wrapped;
    std::size_t lineLength = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') {
            wrapped += '\n';
            lineLength = 0;
            ++at;
            continue;
        }
        // Blanks are dropped here and one is put back between words, so runs of blanks and
        // indentation collapse.
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n')
            ++end;
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the joining blank: at width 10, a 5-letter word after 5 letters needs 11 and
        // moves down. A word longer than the width stays whole on its own line.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            wrapped += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
        at = end;
    }
    return wrapped;
}

WrappingFormatter::WrappingFormatter() {
    column_width(kNameColumn);
}

std::string WrappingFormatter::make_description(const CLI::App* app) const {
    return Wrapped(CLI::Formatter::make_description(app), kWidth);
}

std::string WrappingFormatter::make_footer(const CLI::App* app) const {
    return Wrapped(CLI::Formatter::make_footer(app), kWidth);
}

std::string WrappingFormatter::make_subcommand(const CLI::App* sub) const {
    std::stringstream out;
    // The description gets 80 - 26 = 54 characters, the rest of the line after the name column.
    CLI::detail::format_help(out, sub->get_display_name(true),
                             Wrapped(sub->get_description(), kWidth - kNameColumn), column_width_);
    return out.str();
}

std::string WrappingFormatter::make_option_desc(const CLI::Option* option) const {
    return Wrapped(CLI::Formatter::make_option_desc(option), kWidth - kNameColumn);
}

} // namespace kortiva::cli
