// Soak run of the event monitor (not a test; bench/soak_events.sh starts it beside a writer
// that rewrites the event file every 50 ms without care, so half-written files happen):
//   soak_monitor PROJECT EVENT_DIR SETUP_FILE SECONDS
// Opens the project in the viewer (offscreen), runs SETUP_FILE once (it creates the layer the
// writer's commands modify), then lets the monitor poll EVENT_DIR/event.mon with its timer at
// interval 0 for SECONDS. Every timer firing either runs a tick or meets a tick still running
// (a blink lets timer events through); nothing else may happen to it. The resident memory is
// sampled every 5 seconds. Prints the counts, the memory figures and "ok" or "FAILED".
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/events/event_list.h"
#include "ui/events/monitor.h"
#include "ui/map/view_map.h"

namespace {

// Resident memory of this process in kB (VmRSS of /proc/self/status).
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(4096, '\n');
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: soak_monitor PROJECT EVENT_DIR SETUP_FILE SECONDS\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const std::string project = argv[1], eventDir = argv[2], setup = argv[3];
  const int seconds = std::atoi(argv[4]);

  tervio::ScriptedDialogs dialogs;
  tervio::MemoryClipboard clipboard;
  tervio::RecordingShell shell;
  tervio::QtClock clock;
  const std::string home = eventDir + "/home/";
  std::filesystem::create_directories(home);
  tervio::App app(home, {&dialogs, &clipboard, &shell, &clock});
  app.Create();
  app.ViewMap->resize(800, 600);
  app.ViewMap->show();
  QApplication::processEvents();
  if (!app.OpenProject || !app.OpenProject(project)) {
    std::fprintf(stderr, "soak_monitor: cannot open %s\n", project.c_str());
    return 1;
  }
  auto& monitor = *app.FindWindow<tervio::TFMon>();
  auto& list = *app.FindWindow<tervio::TListEv>();
  app.Settings.EventDir = eventDir + "/";
  app.Settings.EventFileName = "event.mon";
  app.Settings.EventSingleFile = true;
  monitor.Cycle.Executor.RunFile(setup);
  // The event list at its smallest, as a long-running monitor's list is always full.
  list.MaskEdit1->setText("0");
  list.MaxLinesEdited();
  const std::string kMarker = "-";
  list.AddLine(kMarker);
  const int32_t layersAfterSetup = app.Map.LayerCount();

  long firings = 0, ran = 0, busy = 0, complete = 0, cut = 0, empty = 0, slow = 0;
  qint64 longest = 0, last = 0;
  QElapsedTimer clockMs;
  clockMs.start();
  // Connected after the monitor's own handler, so it runs when that one has returned: a
  // firing that met a running tick finds the busy flag still set.
  QObject::connect(&monitor.Timer1, &QTimer::timeout, &monitor, [&] {
    ++firings;
    if (monitor.Cycle.Busy) {
      ++busy;
      return;
    }
    ++ran;
    // A tick that blinked waited 2 x 2 x 150 ms.
    const qint64 now = clockMs.elapsed(), took = now - last;
    last = now;
    if (took > 250) ++slow;
    longest = std::max(longest, took);
    // The list keeps one line: the last one the tick added tells how much of the file it
    // found ("e3 done" comes last in a whole file; the marker means nothing was added).
    const std::string& line = list.List().Lines().back();
    (line.find("e3 done") != std::string::npos ? complete : line == kMarker ? empty : cut)++;
    list.AddLine(kMarker);
  });

  std::vector<long> rss{ResidentKb()};
  std::vector<qint64> at{0};
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    rss.push_back(ResidentKb());
    at.push_back(clockMs.elapsed() / 1000);
  });
  sampler.start(5000);
  QTimer::singleShot(seconds * 1000, [&] {
    rss.push_back(ResidentKb());
    at.push_back(clockMs.elapsed() / 1000);
    monitor.Stop();
    qapp.quit();
  });
  last = clockMs.elapsed();
  monitor.RunClicked();
  monitor.Timer1.setInterval(0);  // at its fastest
  QElapsedTimer elapsed;
  elapsed.start();
  qapp.exec();

  long maxKb = 0;
  for (long kb : rss) maxKb = std::max(maxKb, kb);
  const double s = elapsed.elapsed() / 1000.0;
  std::printf(
      "ran %.1f s: %ld timer firings, %ld ticks (%.0f per second), %ld met a running "
      "tick\n",
      s, firings, ran, ran / s, busy);
  std::printf("files seen: %ld complete, %ld cut short, %ld empty or missing\n", complete, cut,
              empty);
  std::printf("ticks of more than 250 ms (blinking): %ld, longest %lld ms\n", slow,
              static_cast<long long>(longest));
  std::printf("resident memory kB: first %ld, last %ld, max %ld (%zu samples:", rss.front(),
              rss.back(), maxKb, rss.size());
  for (size_t k = 0; k < rss.size(); ++k)
    std::printf(" %llds:%ld", static_cast<long long>(at[k]), rss[k]);
  std::printf(")\n");
  std::printf("layers: %d after setup, %d at the end\n", layersAfterSetup, app.Map.LayerCount());
  // Flat: after the first 5 seconds (the map painted, the caches filled) it grows by less
  // than 1 MB.
  const bool flat = rss.size() < 3 || rss.back() - rss[1] < 1024;
  const bool ok = firings == ran + busy && ran > 0 && complete > 0 && flat &&
                  app.Map.LayerCount() == layersAfterSetup && monitor.Cycle.Busy == false;
  std::printf("%s\n", ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
