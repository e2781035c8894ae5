// kortiva-pile-render: kortiva-pile's `render`, which kortiva-pile runs in its place, so that only
// drawing loads Qt.

#include "cli/commandline.h"
#include "render/render.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[]) {
    // PNG is written by Qt's own writer: looking through the image plug-ins would load several for
    // nothing.
    QCoreApplication::setLibraryPaths({});
    return kortiva::cli::RunProgram(argc, argv, [](const kortiva::pile::RenderOptions& options) {
        return kortiva::render::Render(options, std::cerr);
    });
}
