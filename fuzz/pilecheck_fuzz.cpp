// Any bytes as a pile file, through `kortiva-pile check` in both of its formats. The check reads
// the file as the import does, so it must report an error whenever the import would stop; it
// exits with 0 or 1, and nothing escapes it.

#include "pilebytes.h"

#include "pile/check.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = PileFile(data, size);
    const bool importStops = !kortiva::fuzzing::DrawPileBytes(data, size);
    for (const auto format : {kortiva::pile::Format::Text, kortiva::pile::Format::Json}) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = kortiva::pile::Check({{path}, {.format = format}}, out, err);
        if (status != 1 && (importStops || status != 0)) {
            std::cerr << "check exited with " << status
                      << (importStops ? " although the import stops" : "") << "\n"
                      << out.str() << std::flush;
            std::abort();
        }
    }
    return 0;
}
