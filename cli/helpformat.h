#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace kortiva::cli {

// The text broken at blanks into lines of at most `width` characters; its own line ends stay.
std::string Wrapped(std::string_view text, std::size_t width);

// CLI11's help, with every description and footer wrapped to 80 columns, as a terminal and a
// manual page show it.
class WrappingFormatter final : public CLI::Formatter {
public:
    static constexpr std::size_t kWidth = 80;
    static constexpr std::size_t kNameColumn = 26;

    WrappingFormatter();

    std::string make_description(const CLI::App* app) const override;
    std::string make_footer(const CLI::App* app) const override;
    std::string make_subcommand(const CLI::App* sub) const override;
    std::string make_option_desc(const CLI::Option* option) const override;
};

} // namespace kortiva::cli
