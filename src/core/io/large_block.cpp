#include "core/io/large_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace tervio {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}

void* AllocateLargeBlock(size_t bytes) {
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (!block) throw std::bad_alloc();
  // Only advice: without huge pages the block works the same with ordinary pages. A huge
  // page is taken whole at its first touch, so only those the buffer fills are offered.
  if (const size_t whole = bytes / kHugePage * kHugePage; whole > 0)
    ::madvise(block, whole, MADV_HUGEPAGE);
  return block;
}

void FreeLargeBlock(void* block) {
  std::free(block);
}

}  // namespace tervio
