#include "cli/commandline.h"
#include "renderloader.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[]) {
    // Nothing here writes through C's stdio; unsynchronised streams are much faster.
    std::ios::sync_with_stdio(false);
    QCoreApplication::setLibraryPaths({});
    return kortiva::pile::RunCommandLine(argc, argv, std::cout, std::cerr,
                                         kortiva::pile::RenderInModule);
}
