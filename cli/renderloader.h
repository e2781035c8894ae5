#pragma once

#include "cli/renderoptions.h"

#include <ostream>

namespace kortiva::pile {

// Loads the render module from its place beside the program and runs Render there. When the
// module cannot be loaded it says why on `err` and returns 1.
int RenderInModule(const RenderOptions& options, std::ostream& err);

} // namespace kortiva::pile
