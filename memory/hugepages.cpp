#include "memory/hugepages.h"

#include <cstdint>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace kortiva::memory {
namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

} // namespace

HugePages::HugePages(std::size_t bytes) {
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // One huge page more than asked, so that the region can start at a huge page's boundary;
    // untouched pages cost nothing, and reserve nothing.
    mMapped = rounded + kHugePage;
    mMapping = ::mmap(nullptr, mMapped, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mMapping == MAP_FAILED) {
        mMapping = nullptr;
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mMapping);
    mData = reinterpret_cast<void*>((start + kHugePage - 1) / kHugePage * kHugePage);
    ::madvise(mData, rounded, MADV_HUGEPAGE);
}

HugePages::~HugePages() {
    if (mMapping != nullptr)
        ::munmap(mMapping, mMapped);
}

HugePages::HugePages(HugePages&& other) noexcept
    : mMapping(std::exchange(other.mMapping, nullptr)), mMapped(std::exchange(other.mMapped, 0)),
      mData(std::exchange(other.mData, nullptr)) {}

HugePages& HugePages::operator=(HugePages&& other) noexcept {
    std::swap(mMapping, other.mMapping);
    std::swap(mMapped, other.mMapped);
    std::swap(mData, other.mData);
    return *this;
}

} // namespace kortiva::memory
