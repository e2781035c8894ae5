#pragma once

#include "cli/renderoptions.h"

#include <ostream>

// `render` lives in a module of its own, which kortiva-pile loads only to draw: Qt's GUI library
// and what it pulls in take longer to load than the rest of the program to start. This is the
// module's one entry point, Render under a C name that the program looks up.
extern "C" int kortiva_pile_render(const kortiva::pile::RenderOptions& options, std::ostream& err);

namespace kortiva::pile {

inline constexpr const char* kRenderEntryPoint = "kortiva_pile_render";
using RenderEntryPoint = decltype(&kortiva_pile_render);

} // namespace kortiva::pile
