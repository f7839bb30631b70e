// The map window's mouse tools, label modes, key commands and the extent dialog.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QToolButton>
#include <QWheelEvent>

#include "core/render/draw_params.h"
#include "core/render/hit_tester.h"
#include "demo/demo_town.h"
#include "qtgui/qpainter_canvas.h"
#include "support/geometry_lists.h"
#include "support/recording_canvas.h"
#include "ui/maptools/crs_dialog.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class MapTools : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Start();
    OpenLayer(TestData("nc.shp"));
  }

  // A pixel inside object j of layer 0 that hits no other object.
  QPoint InsidePixel(int32_t j) {
    TShapeGeo& layer = Layers().Layer(0);
    const DrawParams dp = Layers().View.ToDrawParams();
    const Bounds b = layer.GetBounds(j);
    const PixelRect box = Layers().View.ScreenBox(b.MinX, b.MinY, b.MaxX, b.MaxY);
    RecordingCanvas canvas;
    HitTester tester;
    const int cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
    // Search outwards from the centre of the box, so the point is well inside.
    for (int r = 0; r < 60; ++r)
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
          const int x = cx + dx, y = cy + dy;
          int hits = 0, hitObject = -1;
          for (int32_t k = 0; k < layer.GetObjectCount(); ++k)
            if (tester.HitTest(*layer.Geo, k, canvas, dp, x, y, 0)) ++hits, hitObject = k;
          if (hits == 1 && hitObject == j) return {x, y};
        }
    ADD_FAILURE() << "no pixel inside object " << j;
    return {};
  }

  std::string Label(int32_t j) { return Layers().Layer(0).Geo->Store.GetLabel(j); }
};

TEST_F(MapTools, ZoomBoxNeedsTenPixelsOnBothAxesAndPutsItsRectangleOnTheClipboard) {
  const ViewTransform before = Layers().View;
  // x moved by 5 only: the rectangle is on the clipboard while dragging, but the release
  // does not zoom (it counts as a click).
  ShiftState left;
  left.Left = true;
  Map().MousePressed(MouseButton::Left, left, 100, 100);
  Map().MouseMoved(left, 105, 300);
  const std::string expected =
      FormatNumber(before.ToWorldX(100)) + "|" + FormatNumber(before.ToWorldY(100)) + "|" +
      FormatNumber(before.ToWorldX(105)) + "|" + FormatNumber(before.ToWorldY(300)) + "\r\n";
  EXPECT_EQ(clipboard.Text, expected);
  Map().MouseReleased(MouseButton::Left, left, 105, 300);
  EXPECT_EQ(Layers().View.Scale, before.Scale);
  EXPECT_EQ(Layers().View.OffX, before.OffX);

  // 9 x 9 pixels: still nothing.
  Drag(200, 200, 209, 209);
  EXPECT_EQ(Layers().View.Scale, before.Scale);

  // A real box: the map zooms so the box fills the window, and the box is disarmed.
  Drag(200, 150, 400, 300);
  EXPECT_GT(Layers().View.Scale, before.Scale * 2);
  EXPECT_LT(Layers().View.Scale, before.Scale * 6);
  EXPECT_EQ(Map().ZoomArmed, 0);
  const double midX = before.ToWorldX(300), midY = before.ToWorldY(225);
  EXPECT_NEAR(Layers().View.ToWorldX(Map().MapWidth() / 2.0), midX, 1.0 / Layers().View.Scale);
  EXPECT_NEAR(Layers().View.ToWorldY(Map().MapHeight() / 2.0), midY, 1.0 / Layers().View.Scale);
}

TEST_F(MapTools, DragOnAnEmptyMapLeavesNoBoxBehind) {
  Layers().CloseAll();
  QApplication::processEvents();
  const QImage before = Map().Surface->Picture().copy();
  Drag(100, 100, 300, 250);
  EXPECT_EQ(Map().Surface->Picture(), before);
  EXPECT_EQ(Map().ZoomArmed, 0);
}

TEST_F(MapTools, WheelZoomsByNotchesAboutThePointUnderTheCursor) {
  const double scale = Layers().View.Scale;
  auto turn = [this](int delta, QPointF at) {
    QWheelEvent e(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Map().Surface, &e);
  };
  // The map point under the cursor stays within a pixel of it, away from the centre too.
  auto stays = [this](QPointF at, double wx, double wy) {
    EXPECT_NEAR(Layers().View.ToScreenX(wx), at.x(), 1);
    EXPECT_NEAR(Layers().View.ToScreenY(wy), at.y(), 1);
  };
  const QPointF a(100, 100), b(500, 420);
  const double ax = Layers().View.ToWorldX(a.x()), ay = Layers().View.ToWorldY(a.y());
  turn(120, a);
  EXPECT_DOUBLE_EQ(Layers().View.Scale, scale * 2);
  stays(a, ax, ay);
  turn(60, a);  // half a notch does nothing yet
  EXPECT_DOUBLE_EQ(Layers().View.Scale, scale * 2);
  const double bx = Layers().View.ToWorldX(b.x()), by = Layers().View.ToWorldY(b.y());
  turn(-180, b);  // the half notch and one notch out
  EXPECT_DOUBLE_EQ(Layers().View.Scale, scale);
  stays(b, bx, by);
}

// A drag too small to zoom in either direction takes its box off the picture again.
TEST_F(MapTools, ShortDragLeavesThePictureAsItWas) {
  const ViewTransform view = Layers().View;
  const QRect drags[] = {{100, 100, 6, 4}, {100, 100, 30, 3}, {300, 200, -3, -30}, {50, 60, 9, 9}};
  for (const QRect& d : drags) {
    SCOPED_TRACE(d.width() * 1000 + d.height());
    const QImage original = Map().Surface->Picture().copy();
    Drag(d.x(), d.y(), d.x() + d.width(), d.y() + d.height());
    EXPECT_EQ(Map().BoxDrawn, 0);
    EXPECT_TRUE(Map().Surface->Picture() == original);
    EXPECT_EQ(Layers().View.Scale, view.Scale);
    EXPECT_EQ(Layers().View.OffX, view.OffX);
  }
}

TEST_F(MapTools, DraggingInvertsTheBoxOnThePictureAndDrawingItAgainRestoresIt) {
  const QImage original = Map().Surface->Picture().copy();
  ShiftState left;
  left.Left = true;
  Map().MousePressed(MouseButton::Left, left, 50, 50);
  Map().MouseMoved(left, 150, 120);
  const QImage& during = Map().Surface->Picture();
  EXPECT_EQ(during.pixel(100, 80), ~original.pixel(100, 80) | 0xFF000000u);
  EXPECT_EQ(during.pixel(200, 200), original.pixel(200, 200));
  // Shrinking the box restores what left it.
  Map().MouseMoved(left, 90, 70);
  EXPECT_EQ(Map().Surface->Picture().pixel(120, 100), original.pixel(120, 100));
  EXPECT_EQ(Map().Surface->Picture().pixel(80, 60), ~original.pixel(80, 60) | 0xFF000000u);
}

TEST_F(MapTools, InformationOnEverySecondLeftRelease) {
  const QPoint p = InsidePixel(10);
  LeftClick(p.x(), p.y());  // toggle 0 -> 1: information
  EXPECT_TRUE(Map().GeoLabel->isVisible());
  EXPECT_EQ(Map().ViewState.InfoText, "Layer:0/10");
  EXPECT_EQ(Layers().CurrentLayer, 0);
  const DrawParams dp = Layers().View.ToDrawParams();
  EXPECT_EQ(clipboard.Text,
            FormatNumber(dp.MapX(p.x())) + "|" + FormatNumber(dp.MapY(p.y())) + "|\r\n");
  // The label shows the first field of the county's record.
  TShapeGeo& layer = Layers().Layer(0);
  layer.Dbf->GoToRecord(10);
  EXPECT_EQ(Map().GeoLabel->text().toStdString(), Trim(layer.Dbf->GetFieldData(0)));
  // The flash inverted the object and restored it.
  EXPECT_EQ(clock.TickMs(), 100);

  clipboard.Text.clear();
  LeftClick(p.x(), p.y());  // toggle 1 -> 0: nothing
  EXPECT_FALSE(Map().GeoLabel->isVisible());
  EXPECT_TRUE(clipboard.Text.empty());
  // A right press flips the toggle too, so the next left click gives information again.
  RightClick(p.x(), p.y(), false);
  LeftClick(p.x(), p.y());
  EXPECT_TRUE(clipboard.Text.empty());
  LeftClick(p.x(), p.y());
  EXPECT_TRUE(Map().GeoLabel->isVisible());
}

// A table view narrowed to a few records (a selection does that) leaves the clicked county
// out: the label still shows its own value, not the record the view's cursor is on.
TEST_F(MapTools, InfoLabelShowsTheObjectsOwnRecordWhenTheViewLeavesItOut) {
  TShapeGeo& layer = Layers().Layer(0);
  const int32_t name = layer.Dbf->GetFieldNum("NAME");
  ASSERT_GE(name, 0);
  layer.LabelField = "NAME";
  layer.Dbf->Order.assign(1, TViewEntry{3, 0});
  layer.Dbf->ViewCount = 1;
  layer.Dbf->GoTo(0);
  const QPoint p = InsidePixel(10);
  LeftClick(p.x(), p.y());
  ASSERT_TRUE(Map().GeoLabel->isVisible());
  EXPECT_EQ(Map().GeoLabel->text().trimmed().toStdString(),
            std::string(Trim(layer.Dbf->DisplayValue(10, name))));
}

// The label is as wide as the trimmed value it shows, not as the field's stored width.
TEST_F(MapTools, InfoLabelIsSizedByItsText) {
  TShapeGeo& layer = Layers().Layer(0);
  const int32_t fips = layer.Dbf->GetFieldNum("FIPS");
  ASSERT_GE(fips, 0);
  layer.LabelField = "FIPS";
  const QPoint p = InsidePixel(10);
  LeftClick(p.x(), p.y());
  ASSERT_TRUE(Map().GeoLabel->isVisible());
  const QString text = Map().GeoLabel->text();
  EXPECT_EQ(text.toStdString(), std::string(Trim(layer.Dbf->DisplayValue(10, fips))));
  EXPECT_EQ(text.size(), 5);
  EXPECT_EQ(Map().GeoLabel->width(),
            QFontMetrics(Map().GeoLabel->font()).horizontalAdvance(text) + 8);
  EXPECT_LT(Map().GeoLabel->width(), 100);
}

TEST_F(MapTools, LabelButtonStepsThroughTheThreeModes) {
  EXPECT_EQ(Map().CurrentLabelMode(), LabelMode::Info);
  Map().LabelModeClicked();
  EXPECT_EQ(Map().CurrentLabelMode(), LabelMode::Draw);
  EXPECT_EQ(Map().ViewState.LabelEdit, 1);
  EXPECT_EQ(Layers().ShowLabels, 1);
  EXPECT_EQ(Main().BLabel->text().toStdString(), "Label draw");
  EXPECT_TRUE(Main().BLabel->styleSheet().contains("#ff0000"));
  Main().LabelModeClicked();  // the main window's button shares the mode
  EXPECT_EQ(Map().CurrentLabelMode(), LabelMode::Hide);
  EXPECT_EQ(Map().ViewState.LabelEdit, 0);
  EXPECT_EQ(Layers().ShowLabels, 0);
  EXPECT_TRUE(Main().BLabel->styleSheet().contains("#0000ff"));
  Map().LabelModeClicked();
  EXPECT_EQ(Map().CurrentLabelMode(), LabelMode::Info);
  EXPECT_EQ(Map().ViewState.LabelEdit, 0);
  EXPECT_EQ(Layers().ShowLabels, 1);
  EXPECT_TRUE(Main().BLabel->styleSheet().contains("#000000"));
}

// Every tool button shows its command's action (named after the button); the actions
// alone say which commands work, and the caption table's hints stay on the buttons through
// every change of state.
TEST_F(MapTools, EachButtonShowsItsCommandWhoseRuleFollowsTheMap) {
  TViewMap& m = Map();
  const MapCommands& c = m.Commands;
  const std::pair<QToolButton*, QAction*> shown[] = {
      {m.SBPlus, c.ZoomIn},      {m.SBminus, c.ZoomOut},      {m.SBReset, c.FullMap},
      {m.SBLSet, c.LayerStyle},  {m.SBSel, c.Select},         {m.SBLbl, c.LabelMode},
      {m.SBApl, c.Applet},       {m.SBProj, c.Project},       {m.SBEvnt, c.Events},
      {m.SBAplS, c.AppletAgain}, {m.SBProjS, c.ProjectAgain}, {m.SBEventS, c.EventsAgain},
      {m.SBImage, c.Image},      {m.SBDigi, c.Digitize},      {m.SBProp, c.Extent},
      {m.SBCrs, c.Crs}};
  for (const auto& [button, action] : shown) {
    SCOPED_TRACE(button->objectName().toStdString());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(button->defaultAction(), action);
    EXPECT_EQ(action->objectName(), button->objectName());
  }
  // The panel switch triggers its command and keeps its own arrow, with no hint.
  EXPECT_EQ(c.Tools->objectName(), "SBTools");
  EXPECT_EQ(m.SBTools->text(), QString::fromUtf8("\u25B2"));
  EXPECT_TRUE(m.SBTools->toolTip().isEmpty());
  m.SBTools->click();
  EXPECT_EQ(m.SBTools->text(), QString::fromUtf8("\u25BC"));
  m.SBTools->click();
  EXPECT_EQ(c.Digitize->shortcut(), QKeySequence(Qt::Key_Insert));
  EXPECT_EQ(c.Find->shortcut(), QKeySequence(QKeySequence::Find));
  EXPECT_TRUE(m.actions().contains(c.Find));  // the window's own: no button shows it
  // Space and Delete are the point-list commands, reached through the map's key handler.
  int triggered = 0;
  for (const auto& [action, key] : {std::pair{c.PointsFromClipboard, Qt::Key_Space},
                                    std::pair{c.ClearPoints, Qt::Key_Delete}}) {
    EXPECT_EQ(action->shortcut(), QKeySequence(key));
    QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    EXPECT_TRUE(m.KeyPressed(key));
  }
  EXPECT_EQ(triggered, 2);

  // The commands that need layers, with and without them.
  QAction* const needLayers[] = {c.Applet,      c.AppletAgain, c.Project,  c.ProjectAgain, c.Events,
                                 c.EventsAgain, c.Extent,      c.Digitize, c.Crs};
  for (bool loaded : {true, false}) {
    if (!loaded) Layers().CloseAll();
    QApplication::processEvents();
    SCOPED_TRACE(loaded ? "layers" : "no layer");
    for (QAction* a : needLayers) {
      EXPECT_EQ(a->isEnabled(), loaded) << a->objectName().toStdString();
      EXPECT_EQ(m.findChild<QToolButton*>(a->objectName())->isEnabled(), loaded);
    }
    for (QAction* a : {c.ZoomIn, c.ZoomOut, c.FullMap, c.LabelMode, c.Image, c.Select, c.Find})
      EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  }
  // With no layer the Insert key leaves digitizing off, as the button would.
  EXPECT_TRUE(m.KeyPressed(Qt::Key_Insert));
  EXPECT_EQ(m.Digi.Digitizing, 0);

  // The Czech hints reach the buttons and stay there when a command changes its state.
  Main().LanguageChosen(1);
  const std::string czech = app->Settings.Captions.Piece(0, 2, 1);
  EXPECT_EQ(m.SBDigi->toolTip().toStdString(), czech);
  OpenLayer(TestData("nc.shp"));
  ASSERT_TRUE(m.SBDigi->isEnabled());
  EXPECT_EQ(m.SBDigi->toolTip().toStdString(), czech);
  EXPECT_EQ(m.SBPlus->toolTip().toStdString(), app->Settings.Captions.Piece(20, 0, 1));
}

TEST_F(MapTools, LabelDrawWritesTheFieldValueAndRightClicksEditOrClear) {
  const QPoint p = InsidePixel(20);
  TShapeGeo& layer = Layers().Layer(0);
  layer.Dbf->GoToRecord(20);
  const std::string name = std::string(Trim(layer.Dbf->GetFieldData(0)));

  // "Label hide": a right click does nothing.
  Map().SetLabelMode(LabelMode::Hide);
  layer.Geo->Store.SetLabel(20, "A");
  RightClick(p.x(), p.y(), false);
  EXPECT_EQ(Label(20), "A");

  Map().SetLabelMode(LabelMode::Draw);
  layer.Geo->Store.SetLabel(20, "");
  Map().InfoToggle = 0;  // the next left click gives information
  LeftClick(p.x(), p.y());
  EXPECT_EQ(Label(20), name);
  EXPECT_FALSE(Map().GeoLabel->isVisible());

  // Shift+right click: the input box shows the label; unchanged keeps it.
  layer.Geo->Store.SetLabel(20, "A");
  dialogs.Inputs.push_back(std::string("A"));
  RightClick(p.x(), p.y(), true);
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.back().Kind, "input");
  EXPECT_EQ(dialogs.Log.back().Title, "Edit geoObject label:");
  EXPECT_EQ(dialogs.Log.back().Value, "A");
  EXPECT_EQ(Label(20), "A");
  dialogs.Inputs.push_back(std::string("Nová obec"));
  RightClick(p.x(), p.y(), true);
  EXPECT_EQ(Label(20), "Nová obec");
  dialogs.Inputs.push_back(std::nullopt);  // cancelled
  RightClick(p.x(), p.y(), true);
  EXPECT_EQ(Label(20), "Nová obec");
  // Right click without Shift clears the label.
  RightClick(p.x(), p.y(), false);
  EXPECT_EQ(Label(20), "");

  // Clear all labels returns to "Label info".
  layer.Geo->Store.SetLabel(3, "B");
  Main().ClearLabelsClicked();
  EXPECT_EQ(Label(3), "");
  EXPECT_EQ(Map().CurrentLabelMode(), LabelMode::Info);
}

// The coordinate system dialog: typing narrows the list of EPSG systems, OK draws the map in
// the chosen one and fits it; the layers' stored coordinates stay.
TEST_F(MapTools, CoordinateSystemDialogRedrawsTheMapInTheChosenSystem) {
  OpenLayer(TestData("nc_utm17.shp"));
  ASSERT_EQ(Layers().LayerCount(), 2);
  EXPECT_EQ(Layers().MapCrs().Epsg(), 4267);  // the first layer's
  const double storedX = Layers().Layer(0).Geo->Vertices(0)[0].X;
  TFCrs& dialog = *app->FindWindow<TFCrs>();
  dialog.Fill();
  EXPECT_EQ(dialog.ChosenCode(), 4267);
  const int all = dialog.LCrs->count();
  EXPECT_GT(all, 1000);
  dialog.ESearch->insert("zone 17N");  // typed
  int shown = 0;
  for (int row = 0; row < all; ++row) {
    const QListWidgetItem* item = dialog.LCrs->item(row);
    if (item->isHidden()) continue;
    ++shown;
    EXPECT_TRUE(item->text().contains("zone 17N", Qt::CaseInsensitive));
  }
  EXPECT_GT(shown, 5);
  EXPECT_LT(shown, 200);
  dialog.ESearch->clear();
  dialog.ESearch->insert("32617");  // typed
  EXPECT_EQ(dialog.ChosenCode(), 32617);
  EXPECT_TRUE(dialog.LNone->isHidden());
  ASSERT_TRUE(dialog.OkClicked());
  EXPECT_EQ(Layers().MapCrs().Epsg(), 32617);
  // The longitude/latitude layer moved into metres, the UTM layer needs nothing.
  EXPECT_NE(Layers().Layer(0).Geo->Mapper(), nullptr);
  EXPECT_EQ(Layers().Layer(1).Geo->Mapper(), nullptr);
  EXPECT_GT(Layers().Layer(0).Geo->ShownVertices(0)[0].X, 100000);
  EXPECT_EQ(Layers().Layer(0).Geo->Vertices(0)[0].X, storedX);
  EXPECT_NEAR(Layers().View.MapMinX, Layers().Layer(1).FileMinX, 1.0);
  // Nothing matches: the dialog says so and OK does nothing.
  dialog.Fill();
  dialog.ESearch->insert("no such system");  // typed
  EXPECT_FALSE(dialog.LNone->isHidden());
  EXPECT_FALSE(dialog.OkClicked());
  // In Czech the dialog names itself (captions are applied when it is shown).
  Main().LanguageChosen(1);
  dialog.ApplyCaptions();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Souřadnicový systém mapy");
}

TEST_F(MapTools, ExtentDialogWithTheSameValuesChangesNothing) {
  TShapeGeo& layer = Layers().Layer(0);
  const std::vector<double> xs = tervio::testing::Xs(*layer.Geo, 5),
                            ys = tervio::testing::Ys(*layer.Geo, 5);
  TFBounds& dialog = Extent();
  dialog.Fill();
  const ViewTransform& v = Layers().View;
  EXPECT_EQ(dialog.EXmin->text().toStdString(), FormatNumber(v.MapMinX));
  EXPECT_EQ(dialog.EYmin->text().toStdString(), FormatNumber(v.MapMaxY));
  EXPECT_EQ(dialog.EXmax->text().toStdString(), FormatNumber(v.MapMaxX));
  EXPECT_EQ(dialog.EYMax->text().toStdString(), FormatNumber(v.MapMinY));
  dialog.OkClicked();
  EXPECT_EQ(tervio::testing::Xs(*layer.Geo, 5), xs);
  EXPECT_EQ(tervio::testing::Ys(*layer.Geo, 5), ys);
}

TEST_F(MapTools, PastedZoomBoxFillsTheEditsAndRescalesTheLayers) {
  Drag(100, 80, 300, 200);  // puts left, top, right, bottom on the clipboard
  const std::string text = clipboard.Text;
  TFBounds& dialog = Extent();
  dialog.Fill();
  dialog.PasteClicked();
  std::vector<std::string> fields;
  size_t start = 0;
  for (int k = 0; k < 4; ++k) {
    const size_t end = text.find_first_of("|\r", start);
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(dialog.EXmin->text().toStdString(), fields[0]);
  EXPECT_EQ(dialog.EYmin->text().toStdString(), fields[1]);
  EXPECT_EQ(dialog.EXmax->text().toStdString(), fields[2]);
  EXPECT_EQ(dialog.EYMax->text().toStdString(), fields[3]);

  // A bad number stays when the edit is left, for OK to name it.
  dialog.EXmin->setText("abc");
  dialog.EditFinished(0);
  EXPECT_EQ(dialog.EXmin->text().toStdString(), "abc");
  dialog.EXmin->setText("0,5");
  dialog.EditFinished(0);
  EXPECT_EQ(dialog.EXmin->text().toStdString(), "0.5");

  // Entering a new extent maps the whole map onto it.
  dialog.EXmin->setText("0");
  dialog.EYmin->setText("1000");
  dialog.EXmax->setText("2000");
  dialog.EYMax->setText("0");
  dialog.OkClicked();
  EXPECT_NEAR(Layers().View.MapMinX, 0, 1e-6);
  EXPECT_NEAR(Layers().View.MapMaxX, 2000, 1e-6);
  EXPECT_NEAR(Layers().View.MapMinY, 0, 1e-6);
  EXPECT_NEAR(Layers().View.MapMaxY, 1000, 1e-6);

  // A zero-width extent is refused without a change.
  dialog.Fill();
  dialog.EXmax->setText(dialog.EXmin->text());
  dialog.OkClicked();
  EXPECT_NEAR(Layers().View.MapMaxX, 2000, 1e-6);
}

// Lines of the clipboard that do not read as points are left out of the list; the text
// itself stays on the clipboard.
TEST_F(MapTools, SpaceTakesTheClipboardAsDigitizedPointsAndDeleteEmptiesThem) {
  const std::string text = "0|0|-79.5|35.5|\r\nnot a point\r\n\r\n0|1|-78,25|36|\n0|2|x|1|";
  clipboard.Text = text;
  EXPECT_TRUE(Map().KeyPressed(Qt::Key_Space));
  ASSERT_EQ(Map().Digitized.List.size(), 2u);
  EXPECT_EQ(Map().Digitized.List[1], (DigitizedPoint{0, 1, -78.25, 36}));
  EXPECT_EQ(clipboard.Text, text + "\r\n");
  EXPECT_TRUE(Map().KeyPressed(Qt::Key_Delete));
  EXPECT_TRUE(Map().Digitized.List.empty());
}

TEST_F(MapTools, InfoLabelShowsWindows1250TextsOfTheDemoTown) {
  DemoReport report;
  ASSERT_TRUE(MakeDemoTown((home / "demo").string(), report)) << report.Error;
  Layers().CloseAll();
  OpenLayer((home / "demo/Data/Vector/parcely.shp").string());
  TShapeGeo& layer = Layers().Layer(0);
  layer.LabelField = "VLASTNIK";
  const QPoint p = InsidePixel(0);
  Map().InfoToggle = 0;
  LeftClick(p.x(), p.y());
  ASSERT_TRUE(Map().GeoLabel->isVisible());
  layer.Dbf->GoToRecord(0);
  const std::string raw = std::string(Trim(layer.Dbf->GetFieldDataByName("VLASTNIK")));
  // The table holds Windows-1250 bytes; the label shows them as the letters they are.
  EXPECT_NE(raw, Map().GeoLabel->text().trimmed().toStdString());
  EXPECT_EQ(Map().GeoLabel->text().trimmed().toStdString(),
            QPainterCanvas::ToQString(raw).toStdString());
  EXPECT_TRUE(Map().GeoLabel->text().contains(QRegularExpression("[áéíóúůýčďěňřšťž]")))
      << Map().GeoLabel->text().toStdString();
}

TEST_F(MapTools, ReadOutInTheTitleFollowsTheMouse) {
  ShiftState none;
  Map().MouseMoved(none, 200, 100);
  const QString title = Map().windowTitle();
  EXPECT_TRUE(title.startsWith("TervioLT GeoMap")) << title.toStdString();
  EXPECT_TRUE(
      title.contains("X:" + QString::fromStdString(FormatNumber(Layers().View.ToWorldX(200)))))
      << title.toStdString();
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
