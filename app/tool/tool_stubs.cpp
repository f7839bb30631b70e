// Commands whose implementation lives in later parts of the tool.
#include "tool.h"

namespace tervio::tool {}  // namespace tervio::tool
