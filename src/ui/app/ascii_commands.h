// The File menu's ASCII layer commands: "Export layer to ASCII" writes the current layer as
// an events (.e01), import (.d01) or point (.d02) file; "Import layer from ASCII" reads such
// a file as a new layer through the event command executor.
#pragma once

namespace tervio {

class App;

void ExportAsciiCommand(App& app);
void ImportAsciiCommand(App& app);

}  // namespace tervio
