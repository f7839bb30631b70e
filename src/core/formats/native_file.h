// The native layer file (.tvo): one layer's geometry in a compact binary form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tervio {

class TShapeGeo;

// Reads the geometry of `layer` from the bytes of a native layer file; sets Status.
void ReadNativeGeometry(TShapeGeo& layer, const std::vector<uint8_t>& bytes);

// Writes `layer` as a native layer file (and its table beside it when tableName is not
// empty and the layer has a table). Returns false and sets Status = 1 when nothing is written.
bool WriteNativeFile(TShapeGeo& layer, bool visibleOnly, const std::string& fileName,
                     const std::string& tableName, bool useFieldSelection);

}  // namespace tervio
