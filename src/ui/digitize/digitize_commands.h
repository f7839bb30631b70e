// What the digitizing window does with its point list: make a new layer of it (through the
// ASCII import) or append it to a loaded layer, save the layer as a native layer file and
// open the structure editor on its table so the new records can be filled in.
#pragma once

#include <cstdint>

namespace tervio {

class App;

// Asks for the new layer's file, imports the list as a layer, saves it and opens the
// structure editor on its table. False when nothing was made (empty list, cancelled, or a
// failure that a message reported); the list is then kept.
bool NewLayerFromPoints(App& app);
// Appends the list's objects to layer `layer`, saves the layer and opens the table window
// and the structure editor at the first new record. False when nothing was appended.
bool AddToLayer(App& app, int32_t layer);

}  // namespace tervio
