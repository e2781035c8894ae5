#pragma once

#include <ostream>

namespace kortiva::cli {

// Runs the program that draws, kortiva-pile-render, in place of this process with the same
// arguments. kortiva-pile itself links no Qt, so that it starts at once for everything else.
// Returns only when that program cannot be run, having said why on `err`.
int RunRenderProgram(const char* const* argv, std::ostream& err);

} // namespace kortiva::cli
