#pragma once

#include "pile/renderoptions.h"

#include <functional>
#include <ostream>

namespace kortiva::cli {

// What draws once `render`'s options are parsed: render::Render in the program that draws, a run
// of that program in kortiva-pile.
using RenderFunction = std::function<int(const pile::RenderOptions& options)>;

// Whether standard output and standard error are terminals: diagnostics on one are coloured and
// show their lines.
struct Terminals {
    bool output = false;
    bool error = false;
};

// Runs kortiva-pile with these arguments: results and help on `out`, diagnostics and usage
// errors on `err`. Returns the exit status (pile::ExitStatus).
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const RenderFunction& renderer, Terminals terminals = {});

// RunCommandLine on standard output and standard error, as a program's main runs it: output
// that cannot be written whole is an error too.
int RunProgram(int argc, const char* const* argv, const RenderFunction& renderer);

} // namespace kortiva::cli
