#include "cli/commandline.h"
#include "renderloader.h"

#include <iostream>

int main(int argc, char* argv[]) {
    // Nothing here writes through C's stdio; unsynchronised streams are much faster.
    std::ios::sync_with_stdio(false);
    return kortiva::pile::RunCommandLine(argc, argv, std::cout, std::cerr,
                                         kortiva::pile::RenderInModule);
}
