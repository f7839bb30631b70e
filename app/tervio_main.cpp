// tervio: the map viewer. The command line names one file (all arguments joined with
// blanks): a layer (.shp, .tvo) or a project (.hgf, .hge).
#include <QApplication>

#include <QSocketNotifier>
#include <QTimer>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/settings/settings.h"
#include "ui/app/app.h"
#include "ui/app/qt_dialogs.h"
#include "ui/main/action_window.h"
#include "ui/map/view_map.h"

#ifndef TERVIO_VERSION
#define TERVIO_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "usage: tervio [FILE]\n"
    "       tervio --help | --version\n"
    "\n"
    "Tervio shows maps: ESRI shape files (.shp) with their dBase tables and Tervio\n"
    "layer files (.tvo), in English or in Czech.\n"
    "\n"
    "  FILE           a layer (.shp, .tvo) to show in the map window, or a project\n"
    "                 (.hgf, .hge) to open. All arguments together name one file, so\n"
    "                 a path with blanks needs no quotes.\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "The settings are kept in Tervio.ini in the program directory, or in\n"
    "~/.config/tervio/ when the program is installed; the data folders (Data/Vector,\n"
    "Data/Table, Data/Project, Data/Events) beside it, or in ~/.local/share/tervio/.\n"
    "TERVIO_HOME names another program directory.\n";

// Both ends of the pipe through which an ending signal reaches the event loop.
int endSignalPipe[2] = {-1, -1};

// Only writes the signal's number into the pipe: nothing else is safe inside a signal
// handler. The event loop reads it and ends the program there.
extern "C" void WriteEndSignal(int signo) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  [[maybe_unused]] const ssize_t written = ::write(endSignalPipe[1], &byte, 1);
  errno = savedErrno;
}

// SIGTERM, SIGINT and SIGHUP (the desktop ending the session, Ctrl+C, a closed terminal)
// call `end` from the event loop. A signal that was ignored when the program started (as
// nohup or a background job arrange) stays ignored.
void CallOnEndSignals(QObject* owner, std::function<void()> end) {
  if (::pipe2(endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "tervio: cannot watch for signals: %s\n", std::strerror(errno));
    return;
  }
  auto* notifier = new QSocketNotifier(endSignalPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [end = std::move(end)] {
    unsigned char byte;
    while (::read(endSignalPipe[0], &byte, 1) > 0) {
    }
    end();
  });
  struct sigaction action {};
  action.sa_handler = WriteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction previous {};
    if (::sigaction(signo, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signo, &action, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  // Answered before the window system is started, so they need no display. A file named
  // like an option opens as "./--help".
  if (argc == 2) {
    const std::string option = argv[1];
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--version" || option == "-V") {
      std::printf("tervio %s\n", TERVIO_VERSION);
      return 0;
    }
  }
  QApplication qapp(argc, argv);
  // Numbers in files and in the read-out always use "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Tervio");
  QApplication::setApplicationVersion(TERVIO_VERSION);
  // Ties the windows to the installed desktop entry (its icon and name on Wayland desktops).
  QGuiApplication::setDesktopFileName("tervio");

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
  dialogs.SetParent(app.Action.get(), app.ViewMap);
  // Ended from outside, the viewer exits as through its Exit button: the main window
  // closes and the settings are written.
  CallOnEndSignals(&qapp, [&app] { app.Action->close(); });
  QObject::connect(&qapp, &QCoreApplication::aboutToQuit, [&app] { app.Shutdown(); });
#if QT_CONFIG(sessionmanager)
  // The session manager may end the process after this without another word, so the
  // settings are written now; if the user cancels the logout, they are written again at
  // the real exit.
  QObject::connect(&qapp, &QGuiApplication::commitDataRequest, [&app](QSessionManager&) {
    if (const tervio::Error e = app.Settings.WriteSettings(); e.Failed())
      std::fprintf(stderr, "tervio: cannot write the settings: %s\n", e.Reason().c_str());
  });
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  app.Show(args);
  const int rc = QApplication::exec();
  app.Shutdown();
  return rc;
}
