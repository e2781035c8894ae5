#pragma once

#include "cli/solveoptions.h"

#include <ostream>

namespace kortiva::cli {

// Runs `solve` (a first solution, or the count with --count) and `generate`: results on `out`,
// diagnostics, remarks and errors on `err`. Returns the exit status (pile::ExitStatus).
int RunSolve(const SolveOptions& options, std::ostream& out, std::ostream& err);
int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err);

} // namespace kortiva::cli
