// Commands whose implementation lives in later parts of the tool.
#include "tool.h"

namespace tervio::tool {

int CmdRender(const Args&) { return UsageError("render is not available yet"); }
int CmdMakeDemo(const Args&) { return UsageError("make-demo is not available yet"); }

}  // namespace tervio::tool
