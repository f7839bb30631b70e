// tervio-tool make-demo [DIR]: writes the demo town into DIR, by default where the viewer
// installed beside this tool keeps its data (its program directory, or the user's data
// directory for an installed program), so the viewer's File > Open finds it in Data/Vector.
#include <cstdio>

#include "core/settings/settings.h"
#include "demo/demo_town.h"
#include "tool.h"

namespace tervio::tool {

int CmdMakeDemo(const Args& args) {
  if (args.size() > 1) return UsageError("make-demo takes one directory");
  std::string dir;
  if (args.empty()) {
    TgF viewer;
    viewer.SetProgramDir(TgF::ProgramDirFor(TgF::CurrentExecutablePath()));
    dir = viewer.DataHome;
  } else {
    dir = args[0];
  }
  DemoReport report;
  if (!MakeDemoTown(dir, report)) {
    std::fprintf(stderr, "tervio-tool: %s\n", report.Error.c_str());
    return 1;
  }
  std::printf("demo town written to %s: %d parcels, %d streets, %d hydrants\n", dir.c_str(),
              report.Parcels, report.Streets, report.Hydrants);
  for (const std::string& f : report.Files) std::printf("  %s\n", f.c_str());
  return 0;
}

}  // namespace tervio::tool
