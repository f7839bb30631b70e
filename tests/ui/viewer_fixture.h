// A fresh viewer for window tests: its own program directory, scripted dialogs, a clipboard
// in memory, a shell that only records, and a clock that does not sleep.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/io/paths.h"
#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "ui/app/app.h"
#include "ui/main/action_window.h"
#include "ui/map/view_map.h"
#include "ui/maptools/bounds_dialog.h"

namespace tervio::testing {

namespace fs = std::filesystem;

inline std::string TestData(const std::string& name) {
  return std::string(TERVIO_TEST_DATA) + "/" + name;
}

// Copies a shape file with its table into `dir` under `newStem`.
inline std::string CopyLayer(const std::string& stem, const fs::path& dir,
                             const std::string& newStem) {
  fs::create_directories(dir);
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    const fs::path from = TestData(stem + ext);
    if (fs::exists(from))
      fs::copy_file(from, dir / (newStem + ext), fs::copy_options::overwrite_existing);
  }
  return (dir / (newStem + ".shp")).string();
}

inline std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() /
           ("tervio-ui-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home);
    // Without a settings file the viewer speaks the locale's language: English here.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) ::unsetenv(name);
    ::setenv("LANG", "C", 1);
  }
  void TearDown() override {
    app.reset();
    fs::remove_all(home);
  }

  // Builds the viewer; `ini` (when not empty) is written as the settings file first.
  void Start(const std::vector<std::string>& args = {}, const std::string& ini = {}) {
    if (!ini.empty()) std::ofstream(home / "Tervio.ini", std::ios::binary) << ini;
    app = std::make_unique<App>(home.string() + "/",
                                AppServices{&dialogs, &clipboard, &shell, &clock});
    app->Create();
    app->ViewMap->resize(760, 560);
    app->ViewMap->show();
    QApplication::processEvents();
    app->FirstActivation(args);
    QApplication::processEvents();
  }

  void OpenLayer(const std::string& path) {
    ASSERT_EQ(app->ViewMap->OpenLayerByName(path), 1) << path;
    QApplication::processEvents();
  }

  TViewMap& Map() { return *app->ViewMap; }
  TAction& Main() { return static_cast<TAction&>(*app->Action); }
  LayerList& Layers() { return app->Map; }
  TFBounds& Extent() { return *app->FindWindow<TFBounds>(); }

  // Left press, drag and release, as the mouse does it.
  void Drag(int x1, int y1, int x2, int y2) {
    ShiftState left;
    left.Left = true;
    Map().MousePressed(MouseButton::Left, left, x1, y1);
    Map().MouseMoved(left, (x1 + x2) / 2, (y1 + y2) / 2);
    Map().MouseMoved(left, x2, y2);
    Map().MouseReleased(MouseButton::Left, left, x2, y2);
  }
  void LeftClick(int x, int y) {
    ShiftState left;
    left.Left = true;
    Map().MousePressed(MouseButton::Left, left, x, y);
    Map().MouseReleased(MouseButton::Left, left, x, y);
  }
  void RightClick(int x, int y, bool shift) {
    ShiftState s;
    s.Right = true;
    s.Shift = shift;
    Map().MousePressed(MouseButton::Right, s, x, y);
    Map().MouseReleased(MouseButton::Right, s, x, y);
  }

  fs::path home;
  ScriptedDialogs dialogs;
  MemoryClipboard clipboard;
  RecordingShell shell;
  ManualClock clock;
  std::unique_ptr<App> app;
};

// The main of every window test: an offscreen application with numbers in the C locale.
inline int RunWindowTests(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace tervio::testing
