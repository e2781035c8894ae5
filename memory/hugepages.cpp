#include "memory/hugepages.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace kortiva::memory {

void* AllocateHugePages(std::size_t bytes) {
    constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    // A 4 KiB fault costs about a sixth of a huge page's: from an eighth of one up, a buffer
    // that is mostly used gains.
    const bool huge = bytes >= kHugePage / 8;
    const std::size_t rounded = huge ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
    void* const buffer =
        huge ? std::aligned_alloc(kHugePage, rounded) : std::malloc(bytes > 0 ? bytes : 1);
    if (buffer == nullptr)
        throw std::bad_alloc();
    if (huge)
        ::madvise(buffer, rounded, MADV_HUGEPAGE);
    return buffer;
}

} // namespace kortiva::memory
