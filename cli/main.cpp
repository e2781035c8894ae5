/*
 * Runs the command line, and for drawing starts a separate program with the same argv.
 */
#include "cli/commandline.h"
#include "cli/renderprogram.h"

#include <iostream>

int main(int argc, char* argv[]) {
    return kortiva::cli::RunProgram(argc, argv, [argv](const kortiva::pile::RenderOptions&) {
        return kortiva::cli::RunRenderProgram(argv, std::cerr);
    });
}
