// The window infrastructure: the window registry, the window buttons of the main window,
// captions taken when a window is shown, a window's layer-list subscription and the wait
// cursor.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QToolButton>

#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

using Windows = ViewerTest;

// A tool window that counts the layer-list notices it receives.
class ProbeWindow : public ToolWindow {
 public:
  ProbeWindow(App& app, std::string name, int& notices)
      : ToolWindow(app, std::move(name)), notices_(notices) {
    WatchLayers();
  }

 protected:
  void LayerListChanged(const MapNotice&) override { ++notices_; }

 private:
  int& notices_;
};

bool WaitCursorShown() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}

TEST_F(Windows, RegistryFindsTheWindowsByTypeAndName) {
  Start();
  ASSERT_NE(app->FindWindow<TViewMap>(), nullptr);
  EXPECT_EQ(app->FindWindow<TViewMap>(), app->ViewMap);
  EXPECT_EQ(app->FindWindow("TViewMap"), static_cast<ToolWindowCore*>(app->ViewMap));
  ASSERT_NE(app->FindWindow<TFBounds>(), nullptr);
  EXPECT_EQ(app->FindWindow("TFBounds"), static_cast<ToolWindowCore*>(&Extent()));
  EXPECT_EQ(app->FindWindow("TNoSuchWindow"), nullptr);
  // A window's object name is its name, which the caption bindings look for.
  for (const auto& window : app->Windows())
    EXPECT_EQ(window->Window().objectName().toStdString(), window->Name());
}

TEST_F(Windows, ButtonTogglesItsWindowRedWhileShownGreyWhileHidden) {
  Start();
  const std::pair<QPushButton*, const char*> cases[] = {
      {Main().CBMap, "TViewMap"}, {Main().CBData, "TGeoDatabase"}, {Main().ChBMonitor, "TFMon"}};
  for (const auto& [button, name] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(button->isEnabled());
    QWidget& window = app->FindWindow(name)->Window();
    for (int k = 0; k < 2; ++k) {
      const bool wasShown = window.isVisible();
      button->click();
      EXPECT_EQ(window.isVisible(), !wasShown);
      EXPECT_TRUE(button->styleSheet().contains(wasShown ? "#808080" : "#ff0000"))
          << button->styleSheet().toStdString();
    }
  }
  // Shown or hidden by the program rather than the button: the button follows as well.
  QWidget& table = app->FindWindow("TGeoDatabase")->Window();
  table.show();
  EXPECT_TRUE(Main().CBData->styleSheet().contains("#ff0000"));
  table.close();
  EXPECT_TRUE(Main().CBData->styleSheet().contains("#808080"));
}

TEST_F(Windows, HiddenWindowTakesTheLanguageWhenShown) {
  Start();
  const CaptionTable& table = app->Settings.Captions;
  Map().hide();
  Main().LanguageChosen(1);
  Map().show();
  EXPECT_TRUE(Map().windowTitle().contains(QString::fromStdString(table.Piece(30, 0, 1))))
      << Map().windowTitle().toStdString();
  EXPECT_EQ(Map().SBPlus->toolTip().toStdString(), table.Piece(20, 0, 1));
  // Back to English while shown: at once.
  Main().LanguageChosen(0);
  EXPECT_EQ(Map().SBPlus->toolTip().toStdString(), table.Piece(20, 0, 0));
}

TEST_F(Windows, LayerSubscriptionEndsWithTheWindow) {
  Start();
  int notices = 0;
  auto probe = std::make_unique<ProbeWindow>(*app, "TProbe", notices);
  OpenLayer(TestData("nc.shp"));
  EXPECT_GT(notices, 0);
  const int seen = notices;
  probe.reset();
  OpenLayer(TestData("baltim.shp"));
  Layers().CloseAll();
  EXPECT_EQ(notices, seen);
}

TEST_F(Windows, WaitCursorWhileLayersOpenAndNoneLeftAfterFailures) {
  Start();
  std::vector<bool> waiting;
  const int32_t id = Layers().Subscribe([&waiting](const MapNotice& n) {
    if (n.Kind == MapNoticeKind::LayersLoaded || n.Kind == MapNoticeKind::LoadFailed)
      waiting.push_back(WaitCursorShown());
  });
  dialogs.Files.push_back(TestData("nc.shp"));
  Main().OpenLayerClicked();
  fs::create_directories(home / "bad");
  std::ofstream(home / "bad" / "broken.shp", std::ios::binary) << "not a shape file";
  dialogs.Files.push_back((home / "bad" / "broken.shp").string());
  Main().AddLayerClicked();
  Layers().Unsubscribe(id);
  EXPECT_EQ(waiting, (std::vector<bool>{true, true}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // An export that fails and a save that fails restore the cursor before their message.
  Layers().CloseAll();
  OpenLayer(TestData("nc.shp"));
  dialogs.Files.push_back((home / "map.gif").string());
  Main().ExportMapClicked();
  dialogs.Files.push_back((home / "no such dir" / "x.tvo").string());
  Main().SaveLayerClicked();
  EXPECT_EQ(dialogs.Log.back().Kind, "message");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
