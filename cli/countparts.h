#pragma once

#include "cli/results.h"

#include <istream>
#include <string>
#include <vector>

namespace kortiva::cli {

// The parts of a count added up: JSON count objects, one a line, read from each file in turn
// ("-" for `input`). The parts must share their key; a part given twice counts once, the exact
// one or the larger where both were stopped. Parts that are missing or were stopped make the sum
// "at least". Throws pile::CommandError, naming the file and line, for what is not a part.
CountResult AddParts(const std::vector<std::string>& files, std::istream& input);

} // namespace kortiva::cli
