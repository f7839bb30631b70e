// The attribute table window on the 100,000-record parcels table (written by
// ../shared/data/make_big.py into $TERVIO_BIG_DIR, default /tmp/tervio-big): opening the
// whole table in the window, scrolling its view to the end and painting it, sorting it by a
// double click on a column title, and, for comparison, filling a grid cell by cell as the
// table's FillGrid does. Skips when the file is absent. Run with QT_QPA_PLATFORM=offscreen
// where there is no display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/geometry/shape_geo.h"
#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "ui/app/app.h"
#include "ui/map/view_map.h"
#include "ui/table/geo_database.h"

namespace {

using namespace tervio;

std::string BigDir() {
  const char* d = std::getenv("TERVIO_BIG_DIR");
  return d && *d ? d : "/tmp/tervio-big";
}

std::string ParcelsTable() {
  return BigDir() + "/big_parcels.dbf";
}

// A viewer with one small layer whose table is replaced by the big one: the window works on
// a layer's table exactly as it does for a layer opened from the big file.
struct Viewer {
  ScriptedDialogs dialogs;
  MemoryClipboard clipboard;
  RecordingShell shell;
  ManualClock clock;
  std::string home;
  std::unique_ptr<App> app;
  TGeoDatabase* window = nullptr;

  Viewer() {
    home = (std::filesystem::temp_directory_path() / "tervio-bench-table").string();
    std::filesystem::create_directories(home);
    app = std::make_unique<App>(home + "/", AppServices{&dialogs, &clipboard, &shell, &clock});
    app->Create();
    app->ViewMap->OpenLayerByName(std::string(TERVIO_SOURCE_DIR) + "/tests/data/nc.shp");
    window = app->FindWindow<TGeoDatabase>();
    window->resize(900, 700);
    window->show();
  }
  ~Viewer() {
    app.reset();
    std::filesystem::remove_all(home);
  }
  // Opens the big table as the layer's table.
  bool UseBigTable() {
    auto table = std::make_unique<THDEfile>(ParcelsTable());
    if (!table->IsValid()) return false;
    app->Map.Layer(0).Dbf = std::move(table);
    return true;
  }
  void Paint() {
    QApplication::processEvents();
    benchmark::DoNotOptimize(window->SG->viewport()->grab());
  }
};

Viewer* viewer = nullptr;

bool Ready(benchmark::State& state) {
  if (!std::filesystem::exists(ParcelsTable())) {
    state.SkipWithError("no big_parcels.dbf (see bench/README.md)");
    return false;
  }
  if (!viewer) viewer = new Viewer;
  return true;
}

// Reading the file and showing the whole table with its first screen painted.
void BM_OpenFullTable(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    if (!viewer->UseBigTable()) return state.SkipWithError("unreadable table");
    viewer->window->ShowTable(0, 2);
    viewer->Paint();
  }
  state.counters["rows"] = viewer->window->Model().rowCount();
}
BENCHMARK(BM_OpenFullTable)->Unit(benchmark::kMillisecond);

// Showing the table already in memory in the whole-table view (switching from the record).
void BM_ShowFullTable(benchmark::State& state) {
  if (!Ready(state) || !viewer->UseBigTable()) return;
  for (auto _ : state) {
    viewer->window->ModeChosen(1);
    viewer->window->ModeChosen(2);
    viewer->Paint();
  }
}
BENCHMARK(BM_ShowFullTable)->Unit(benchmark::kMillisecond);

// Scrolling from the first row to the last and painting the screen there.
void BM_ScrollToEnd(benchmark::State& state) {
  if (!Ready(state) || !viewer->UseBigTable()) return;
  viewer->window->ShowTable(0, 2);
  viewer->Paint();
  for (auto _ : state) {
    viewer->window->SG->scrollToTop();
    viewer->Paint();
    viewer->window->SG->scrollToBottom();
    viewer->Paint();
  }
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond);

// A double click on a column title: sort 100,000 records and show the sorted view. The
// titles NAME and AREA take turns, so every round really sorts.
void BM_SortByTitle(benchmark::State& state) {
  if (!Ready(state) || !viewer->UseBigTable()) return;
  viewer->window->ShowTable(0, 2);
  int column = static_cast<int>(state.range(0));
  for (auto _ : state) {
    viewer->window->TitleDoubleClicked(column);
    viewer->Paint();
    state.PauseTiming();
    viewer->app->Map.Layer(0).Dbf->SortBy("");  // back to the stored order
    state.ResumeTiming();
  }
  state.SetLabel(viewer->window->Model().ColumnTitle(column));
}
BENCHMARK(BM_SortByTitle)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What filling a string grid cell by cell costs: every text of the view made at once.
void BM_FillGridCellByCell(benchmark::State& state) {
  if (!Ready(state) || !viewer->UseBigTable()) return;
  THDEfile& table = *viewer->app->Map.Layer(0).Dbf;
  for (auto _ : state) benchmark::DoNotOptimize(table.FillGrid(2));
}
BENCHMARK(BM_FillGridCellByCell)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  delete viewer;
  benchmark::Shutdown();
  return 0;
}
