// Memory for the large buffers of a layer (its vertices, parts and records) and of a table's
// bytes. A buffer of a huge page (2 MB) or more is aligned to 2 MB and its whole huge pages
// are offered to the kernel, so filling it costs one page fault per 2 MB instead of 512; the
// tail past the last whole huge page keeps ordinary pages, so no memory is taken beyond the
// buffer's own. Each part of a file split into several layers (a few MB each) gets them too.
#pragma once

#include <cstddef>

namespace tervio {

constexpr size_t kLargeBlockBytes = size_t{2} << 20;  // from this size on

// Allocates `bytes` (at least kLargeBlockBytes); throws std::bad_alloc when it cannot.
void* AllocateLargeBlock(size_t bytes);
void FreeLargeBlock(void* block);

}  // namespace tervio
