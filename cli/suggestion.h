#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kortiva::cli {

// The candidate nearest to a mistyped word, counting the letters to add, drop or change; none
// when even the nearest differs in more than a third of the word's letters (at least two).
std::optional<std::string> Nearest(std::string_view word,
                                   const std::vector<std::string>& candidates);

} // namespace kortiva::cli
