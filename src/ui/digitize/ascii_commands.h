// The File menu's ASCII layer commands: "Export layer to ASCII" writes the current layer as
// an events (.e01), import (.d01) or point (.d02) file; "Import layer from ASCII" reads such
// a file as a new layer through the event command executor.
#pragma once

#include <string>

#include "core/events/ascii_import.h"

namespace tervio {

class App;

void ExportAsciiCommand(App& app);
void ImportAsciiCommand(App& app);
// Imports the file as a new layer of the map, with the progress window and the label font
// of new layers; shows the map window when this was the first layer. Reports nothing: the
// result says why nothing was imported.
AsciiImportResult ImportAsciiFile(App& app, const std::string& file);

}  // namespace tervio
