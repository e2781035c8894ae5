#include "cli/commandline.h"
#include "cli/renderprogram.h"

#include <iostream>

int main(int argc, char* argv[]) {
    // Nothing here writes through C's stdio; unsynchronised streams are much faster.
    std::ios::sync_with_stdio(false);
    return kortiva::cli::RunCommandLine(argc, argv, std::cout, std::cerr,
                                        [argv](const kortiva::pile::RenderOptions&) {
                                            return kortiva::cli::RunRenderProgram(argv, std::cerr);
                                        });
}
