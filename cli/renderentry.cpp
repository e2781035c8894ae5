#include "cli/render.h"
#include "cli/rendermodule.h"

extern "C" int kortiva_pile_render(const kortiva::pile::RenderOptions& options, std::ostream& err) {
    return kortiva::pile::Render(options, err);
}
