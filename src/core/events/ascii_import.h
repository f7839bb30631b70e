// Imports the plain-text layer files (".e01" events form, ".d01" and ".d02" import forms,
// see core/formats/ascii/ascii_export.h) as new layers. The file is turned into create and
// add commands for the event command executor; the commands build the layer aside, and
// only a layer built completely is added to the map. A malformed file adds nothing and its
// message names the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/eventfile/event_file.h"
#include "core/formats/ascii/ascii_export.h"

namespace tervio {

class EventHost;
class LayerList;

struct AsciiCommand {
  EventCommandKind Kind = EventCommandKind::CreateLayer;
  std::string Value;  // the command value, as after "=" in the events form
  int32_t Line = 0;   // the file line it came from (from 1)
};

struct AsciiPlan {
  std::vector<AsciiCommand> Commands;
  bool HasBounds = false;
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  int32_t BoundsLine = 0;
  std::string Error;  // empty when the file is sound
};

// Reads the file text in the given form into the commands that build its layer. Checks
// the headers, the numbers and the point counts; on a fault Error names the line.
AsciiPlan PlanAsciiImport(std::string_view text, AsciiForm form);

struct AsciiImportResult {
  bool Ok = false;
  std::string Message;  // why nothing was imported
  int32_t Layer = -1;   // the new layer's index
};

// Reads the file and imports its layer into the map (the form follows the extension; any
// other extension imports nothing). The new layer is rescaled to a bounds line, the map
// extent is recomputed and the map reset to the full extent of all layers.
AsciiImportResult ImportAscii(LayerList& map, EventHost& host, const std::string& path,
                              const AsciiProgress& progress = {});
// The same for file text already read, in the given form.
AsciiImportResult ImportAsciiText(LayerList& map, EventHost& host, std::string_view text,
                                  AsciiForm form, const AsciiProgress& progress = {});

}  // namespace tervio
