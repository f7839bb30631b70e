// Plain-text layer files: the events form ".e01" (event commands that rebuild the layer),
// the import form ".d01" (one line per vertex) and the point form ".d02" (one line per
// object at its label point). This file writes them; the import that reads them back runs
// through the event command executor (core/events/ascii_import.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/error.h"

namespace tervio {

class TShapeGeo;

enum class AsciiForm : uint8_t { None, Events, Import, Point };

// The form a file name's extension names: ".e01", ".d01", ".d02" (any letter case); None
// for anything else.
AsciiForm AsciiFormOf(const std::string& path);
// The layer name written for a file: its name without directory, lower-cased, without an
// ".e01", ".d01" or ".d02" extension.
std::string AsciiLayerName(const std::string& path);
// The name proposed for exporting a layer file: without directory, lower-cased, without
// ".shp" or ".tvo".
std::string AsciiProposedName(const std::string& layerFile);

// Called with a percentage whenever the object index passes a multiple of 5 percent.
using AsciiProgress = std::function<void(int32_t percent)>;
// The percentage to show for object index i (from 1) of count objects, or -1 when it is
// not a multiple of 5 (nothing to refresh).
int32_t AsciiProgressStep(int32_t i, int32_t count);

// The lines of the file in the given form (without line ends).
std::vector<std::string> AsciiExportLines(const TShapeGeo& layer, AsciiForm form,
                                          const std::string& name,
                                          const AsciiProgress& progress = {});
// Writes the layer to path, replacing the file, with CR LF line ends; the form follows the
// extension (".e01" events, ".d02" points, anything else the import form).
Error ExportAscii(const TShapeGeo& layer, const std::string& path,
                  const AsciiProgress& progress = {});

}  // namespace tervio
