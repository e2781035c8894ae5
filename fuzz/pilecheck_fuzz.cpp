// Any bytes as a pile file, through `kortiva-pile check` in both of its formats. The check reads
// the file as the import does, so it must report an error whenever the import would stop; it
// exits with 0 or 1, never with a usage error, and nothing escapes it. Read in two halves at
// once, the file gets what one reading tells, in another order.

#include "pilebytes.h"

#include "cli/check.h"
#include "cli/commandline.h"
#include "cli/render.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The input as a regular file that lives in memory, as the check only reads files by name.
const std::string& PileFile(const std::uint8_t* data, std::size_t size) {
    static const int file = ::memfd_create("pile", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    if (file < 0 || ::ftruncate(file, 0) != 0 ||
        ::pwrite(file, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return path;
}

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = PileFile(data, size);
    const bool importStops = !kortiva::fuzzing::DrawPileBytes(data, size);
    std::pair<int, std::vector<std::string>> inOne;
    for (const char* format : {"text", "json"}) {
        const char* const arguments[] = {"kortiva-pile", "check", "--format", format, path.c_str()};
        std::ostringstream out;
        std::ostringstream err;
        const int status = kortiva::pile::RunCommandLine(std::size(arguments), arguments, out, err,
                                                         kortiva::pile::Render);
        if (status != 1 && (importStops || status != 0)) {
            std::cerr << "check --format " << format << " exited with " << status
                      << (importStops ? " although the import stops" : "") << "\n"
                      << out.str() << err.str() << std::flush;
            std::abort();
        }
        if (format == std::string("text"))
            inOne = {status, SortedLines(out.str())};
    }
    // Any input is far shorter than a file that is read in halves unless told to be.
    kortiva::pile::CheckOptions halves{{path}};
    halves.halvesFrom = 1;
    halves.heldOutputLimit = 64;
    std::ostringstream out;
    const int status = kortiva::pile::Check(halves, out);
    if (std::pair(status, SortedLines(out.str())) != inOne) {
        std::cerr << "read in halves, the check tells other things than in one reading:\n"
                  << out.str() << std::flush;
        std::abort();
    }
    return 0;
}
