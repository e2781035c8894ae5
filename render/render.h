#pragma once

#include "pile/renderoptions.h"

#include <ostream>

namespace kortiva::render {

// Draws the pile file as the import would, up to a failure, into the output file: written under
// a temporary name beside it and renamed when whole. Diagnostics go to `err`. Returns the exit
// status: 1 when the import would fail or the output cannot be written.
int Render(const pile::RenderOptions& options, std::ostream& err);

} // namespace kortiva::render
