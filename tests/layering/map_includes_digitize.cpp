// Compiled only by the test ui_folder_refuses_upward_include: a map window source may include
// its own folder and those below it, but not the digitizing window above it. The build must
// stop at the second include with "No such file".
#include "ui/digitize/clip_window.h"
#include "ui/map/view_map.h"
