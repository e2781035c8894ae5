#pragma once

#include <cstddef>

namespace kortiva::memory {

// Memory for a large buffer, in transparent huge pages where the system allows them: on a virtual
// machine the first touch of a 4 KiB page can cost more than filling it, and a huge page takes
// one fault for 512 of them. The region is reserved whole and backed only where it is written,
// so that room for the largest case costs only what is used. Throws std::bad_alloc.
class HugePages {
public:
    explicit HugePages(std::size_t bytes);
    ~HugePages();
    HugePages(const HugePages&) = delete;
    HugePages& operator=(const HugePages&) = delete;
    HugePages(HugePages&& other) noexcept;
    HugePages& operator=(HugePages&& other) noexcept;

    // Aligned to a huge page.
    void* Data() const noexcept { return mData; }

private:
    void* mMapping = nullptr;
    std::size_t mMapped = 0;
    void* mData = nullptr;
};

} // namespace kortiva::memory
