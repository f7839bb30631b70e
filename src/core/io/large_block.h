// Memory for the large buffers of a layer (its vertices). A buffer of several megabytes is
// aligned to 2 MB and offered to the kernel for huge pages, so filling it costs a few
// hundred page faults instead of tens of thousands.
#pragma once

#include <cstddef>

namespace tervio {

constexpr size_t kLargeBlockBytes = size_t{8} << 20;  // from this size on

// Allocates `bytes` (at least kLargeBlockBytes); throws std::bad_alloc when it cannot.
void* AllocateLargeBlock(size_t bytes);
void FreeLargeBlock(void* block);

}  // namespace tervio
