#include "renderloader.h"

#include "cli/rendermodule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace kortiva::pile {

int RenderInModule(const RenderOptions& options, std::ostream& err) {
    // The module lies at the same path from the program in the build tree as where it is
    // installed: KORTIVA_RENDER_MODULE, relative to the program's folder.
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        err << "kortiva-pile: error: cannot load the render module: cannot find the program: "
            << failure.message() << '\n';
        return 1;
    }
    const std::filesystem::path module = program.parent_path() / KORTIVA_RENDER_MODULE;
    // Never unloaded: the process ends soon after drawing.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry =
        handle ? reinterpret_cast<RenderEntryPoint>(::dlsym(handle, kRenderEntryPoint)) : nullptr;
    if (!entry) {
        err << "kortiva-pile: error: cannot load the render module: " << ::dlerror() << '\n';
        return 1;
    }
    return entry(options, err);
}

} // namespace kortiva::pile
