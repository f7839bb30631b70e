// Which file of a layer failed to be read or written.
#pragma once

#include <cstdint>

namespace tervio {

// The layer's geometry file or its attribute table. The numbers are the ones tervio-tool
// reports as a layer's status.
enum class LayerFault : uint8_t { None = 0, Geometry = 1, Table = 2 };

}  // namespace tervio
