// The progress window driven step by step as an import reports every record: the cost of a
// step while the window is shown (the bar moves 100 times in all, the window repaints at
// most every 40 ms). Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>

#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "ui/app/app.h"
#include "ui/project/gauge.h"

namespace {

using namespace tervio;

void BM_ProgressSteps(benchmark::State& state) {
  ScriptedDialogs dialogs;
  MemoryClipboard clipboard;
  RecordingShell shell;
  ManualClock clock;
  const std::string home =
      (std::filesystem::temp_directory_path() / "tervio-bench-progress").string();
  std::filesystem::create_directories(home);
  App app(home + "/", AppServices{&dialogs, &clipboard, &shell, &clock});
  app.Create();
  const int64_t steps = state.range(0);
  for (auto _ : state) {
    ProgressScope progress(app, "Import", steps);
    for (int64_t i = 0; i < steps; ++i) progress.Step();
  }
  state.SetItemsProcessed(state.iterations() * steps);
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_ProgressSteps)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
