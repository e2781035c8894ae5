#include "cli/render.h"
#include "cli/rendermodule.h"

#include <QCoreApplication>

extern "C" int kortiva_pile_render(const kortiva::pile::RenderOptions& options, std::ostream& err) {
    // PNG is written by Qt's own writer: looking through the image plug-ins would load several
    // for nothing.
    QCoreApplication::setLibraryPaths({});
    return kortiva::pile::Render(options, err);
}
