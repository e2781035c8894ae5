#include "cli/renderprogram.h"

#include "pile/failure.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace kortiva::cli {

int RunRenderProgram(const char* const* argv, std::ostream& err) {
    // It lies at the same path from this program in the build tree as where both are installed:
    // KORTIVA_RENDER_PROGRAM, relative to this program's folder.
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (!failure) {
        const std::filesystem::path renderer = program.parent_path() / KORTIVA_RENDER_PROGRAM;
        err.flush();
        ::execv(renderer.c_str(), const_cast<char* const*>(argv));
        failure.assign(errno, std::generic_category());
    }
    pile::TellError(err, "cannot run the program that draws: " + failure.message());
    return pile::kCannotProceed;
}

} // namespace kortiva::cli
