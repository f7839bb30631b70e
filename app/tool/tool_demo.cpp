// tervio-tool make-demo DIR: writes the demo town into DIR.
#include <cstdio>

#include "demo/demo_town.h"
#include "tool.h"

namespace tervio::tool {

int CmdMakeDemo(const Args& args) {
  if (args.size() != 1) return UsageError("make-demo needs one directory");
  DemoReport report;
  if (!MakeDemoTown(args[0], report)) {
    std::fprintf(stderr, "tervio-tool: %s\n", report.Error.c_str());
    return 1;
  }
  std::printf("demo town written to %s: %d parcels, %d streets, %d hydrants\n", args[0].c_str(),
              report.Parcels, report.Streets, report.Hydrants);
  for (const std::string& f : report.Files) std::printf("  %s\n", f.c_str());
  return 0;
}

}  // namespace tervio::tool
