/*
 * Carries one error number through the steps: the first failure is kept and skips the writing and
 * renaming still to come, then the temporary file is removed and the error's text returned.
 */
#include "solve/wholefile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kortiva::solve {

std::string WriteWholeFile(const std::string& path, std::string_view content) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // The same folder keeps both names on one file system, as rename cannot move a file across
    // two.
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int file = mkstemp(name.data());
    if (file < 0)
        return std::strerror(errno);
    // mkstemp makes the file for its owner alone; give it what any new file gets.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so the old one goes straight back; 022 gives the
    // file mode 0644.
    umask(mask);
    int error = fchmod(file, 0666 & ~mask) == 0 ? 0 : errno;
    for (std::size_t written = 0; error == 0 && written < content.size();) {
        const ssize_t wrote = write(file, content.data() + written, content.size() - written);
        // A short write goes on from where it ended, and one interrupted by a signal is tried
        // again.
        if (wrote < 0 && errno != EINTR)
            error = errno;
        else if (wrote > 0)
            written += static_cast<std::size_t>(wrote);
    }
    if (close(file) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(name.data(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(name.data());
        return std::strerror(error);
    }
    return {};
}

} // namespace kortiva::solve
