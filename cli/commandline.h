#pragma once

#include <ostream>

namespace kortiva::pile {

// Runs kortiva-pile with these arguments: results and help on `out`, diagnostics and usage
// errors on `err`. Returns the exit status: 0, 1 when problems were found, 2 for a usage error.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace kortiva::pile
