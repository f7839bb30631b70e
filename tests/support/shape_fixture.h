// Shape files written by tests that need more records than a fixture should hold.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tervio {

// Writes a point shape file (no table, no index) with n points (i, 2i).
void WritePointShapes(const std::filesystem::path& file, int32_t n);

}  // namespace tervio
