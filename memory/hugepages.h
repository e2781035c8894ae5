#pragma once

#include <cstddef>

namespace kortiva::memory {

// Memory for a large buffer, in transparent huge pages where the system allows it: on a virtual
// machine the first touch of a 4 KiB page can cost more than filling it, and a huge page takes
// one fault for 512 of them. Small buffers come from malloc. Free it with std::free. Throws
// std::bad_alloc.
void* AllocateHugePages(std::size_t bytes);

} // namespace kortiva::memory
