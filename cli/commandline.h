#pragma once

#include "cli/renderoptions.h"

#include <ostream>

namespace kortiva::pile {

// What draws once `render`'s options are parsed: Render itself where it is linked, or the
// program's loader of the render module.
using RenderFunction = int (*)(const RenderOptions& options, std::ostream& err);

// Runs kortiva-pile with these arguments: results and help on `out`, diagnostics and usage
// errors on `err`. Returns the exit status: 0, 1 when problems were found, 2 for a usage error.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   RenderFunction renderer);

} // namespace kortiva::pile
