// tervio: the map viewer. The command line names one file (all arguments joined with
// blanks): a layer (.shp, .tvo) or a project (.hgf, .hge).
#include <QApplication>

#include <QTimer>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "core/settings/settings.h"
#include "ui/app/action_window.h"
#include "ui/app/app.h"
#include "ui/app/qt_dialogs.h"

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  QApplication qapp(argc, argv);
  // Numbers in files and in the read-out always use "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Tervio");

  tervio::QtDialogs dialogs;
  tervio::QtClipboard clipboard;
  tervio::QtShell shell;
  tervio::QtClock clock;
  std::string exe = tervio::TgF::CurrentExecutablePath();
  if (exe.empty()) exe = argv[0];
  tervio::App app(tervio::TgF::ProgramDirFor(exe), {&dialogs, &clipboard, &shell, &clock});
  app.Create();
  // TERVIO_STYLE_SEED=N: repeatable random default styles (for screenshots and demos).
  bool seeded = false;
  const uint32_t seed = qEnvironmentVariable("TERVIO_STYLE_SEED").toUInt(&seeded);
  if (seeded) app.Map.Random.Seed(seed);
  // TERVIO_STARTUP_TIMING=1: report the time from start to the first painted map, then quit
  // (for measuring start-up; the settings are not written).
  if (qEnvironmentVariable("TERVIO_STARTUP_TIMING") == "1") {
    app.Settings.UpdateIni = false;
    app.OnFirstMapPaint = [started] {
      const auto ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
              .count();
      std::fprintf(stderr, "startup: first map painted %.0f ms after start\n", ms);
      QTimer::singleShot(0, [] { QApplication::quit(); });
    };
  }
  dialogs.SetParent(app.Action.get());
  std::vector<std::string> args(argv + 1, argv + argc);
  app.Show(args);
  const int rc = QApplication::exec();
  app.Shutdown();
  return rc;
}
