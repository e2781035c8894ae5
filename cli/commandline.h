#pragma once

#include "pile/renderoptions.h"

#include <functional>
#include <ostream>

namespace kortiva::cli {

// What draws once `render`'s options are parsed: render::Render in the program that draws, a run
// of that program in kortiva-pile.
using RenderFunction = std::function<int(const pile::RenderOptions& options)>;

// Runs kortiva-pile with these arguments: results and help on `out`, diagnostics and usage
// errors on `err`. Returns the exit status: 0, 1 when problems were found, 2 for a usage error.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const RenderFunction& renderer);

// RunCommandLine on standard output and standard error, as a program's main runs it: output
// that cannot be written whole is an error too.
int RunProgram(int argc, const char* const* argv, const RenderFunction& renderer);

} // namespace kortiva::cli
