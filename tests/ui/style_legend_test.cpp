// The layer style dialog, the legend and the class label editor.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>

#include "core/events/event_executor.h"
#include "ui/query/select_geo.h"
#include "ui/style/geo_legend.h"
#include "ui/style/label_grid.h"
#include "ui/style/legend_grid.h"
#include "ui/style/set_layer_dialog.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class StyleLegend : public ViewerTest {
 protected:
  // Layer 0 points, 1 lines, 2 polygons.
  void SetUp() override {
    ViewerTest::SetUp();
    Start();
    OpenLayer(TestData("baltim.shp"));
    OpenLayer(TestData("us_states_lines.shp"));
    OpenLayer(TestData("columbus.shp"));
  }

  TSetLayerDialog& Style() { return *app->FindWindow<TSetLayerDialog>(); }
  TGeoLegend& Legend() { return *app->FindWindow<TGeoLegend>(); }
  TLayer& Store(int32_t i) { return Layers().Layer(i).Geo->Store; }

  // Sends a mouse event to the legend grid at (x, y).
  void Mouse(QEvent::Type type, Qt::MouseButton button, int x, int y) {
    LegendGrid& grid = *Legend().DG;
    const QPointF at(x, y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, grid.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&grid, &event);
  }
  int RowMiddle(int row) {
    const LegendGrid& grid = *Legend().DG;
    return grid.RowTop(row) + 8;
  }
  // Shows the legend, or rebuilds it when opening the layers showed it already.
  void ShowLegend() {
    Layers().Notify(MapNoticeKind::LegendShown);
    QApplication::processEvents();
  }
};

TEST_F(StyleLegend, LoadingALayerFillsTheControlsByGeometry) {
  // Point layer: a named outline, an R:G:B fill, a symbol code among the fourteen.
  Store(0).Def.LineColor = 0x0000FF;
  Store(0).Def.FillColor = 0x123456;
  Store(0).Def.StyleIndex = 34;
  Store(0).Def.SymbolSize = 7;
  Store(0).Def.Thick = 1;
  TSetLayerDialog& d = Style();
  d.show();
  d.LoadLayer(0);
  EXPECT_EQ(Layers().CurrentLayer, 0);
  EXPECT_EQ(d.CBType->count(), 14);
  EXPECT_EQ(d.CBType->currentText(), "psCircleFill");
  EXPECT_EQ(d.CBOline->currentText(), "Red    ");
  EXPECT_EQ(d.CBFill->currentText(), "86:52:18");
  EXPECT_EQ(d.ESize->text(), "7");
  EXPECT_TRUE(d.ESize->isEnabled());
  EXPECT_TRUE(d.ChBOline2->isChecked());
  EXPECT_FALSE(d.ChBOline1->isChecked());
  EXPECT_EQ(d.CBLabel->itemText(0), "...");
  EXPECT_GT(d.CBLabel->count(), 1);
  // A code that is not in the list keeps the choice shown before.
  Store(0).Def.StyleIndex = 99;
  d.LoadLayer(0);
  EXPECT_EQ(d.CBType->currentText(), "psCircleFill");

  // Line layer: no fill, no size; "psClear" empties the outline colour.
  Store(1).Def.FillColor = 0x00FF00;
  Store(1).Def.StyleIndex = 2;
  d.LoadLayer(1);
  EXPECT_EQ(d.CBType->count(), 7);
  EXPECT_EQ(d.CBType->currentText(), "psDot");
  EXPECT_EQ(d.CBFill->currentText(), "");
  EXPECT_FALSE(d.ESize->isEnabled());
  d.CBType->setCurrentIndex(5);
  EXPECT_EQ(d.CBOline->currentText(), "");
  d.ChBOline1->click();  // single -> off: the double box follows
  EXPECT_TRUE(d.ChBOline2->isChecked());

  // Polygon layer with the clear brush: the fill shows empty.
  Store(2).Def.StyleIndex = 1;
  Store(2).Def.FillColor = 0x00FF00;
  d.LoadLayer(2);
  EXPECT_EQ(d.CBType->count(), 8);
  EXPECT_EQ(d.CBType->currentText(), "bsClear");
  EXPECT_EQ(d.CBFill->currentText(), "");
}

TEST_F(StyleLegend, AcceptWritesTheStyleIntoEveryObjectAndKeepsTheLabelFieldOnDots) {
  TSetLayerDialog& d = Style();
  d.show();
  d.LoadLayer(2);
  const std::string field = Layers().Layer(2).LabelField;
  const Font fontBefore = Layers().LabelFonts[2];
  int repaints = 0, legends = 0;
  const int32_t id = Layers().Subscribe([&](const MapNotice& n) {
    repaints += n.Kind == MapNoticeKind::RepaintRequested;
    legends += n.Kind == MapNoticeKind::LegendChanged;
  });
  d.CBType->setCurrentIndex(4);    // bsCross (a clear brush would empty the fill)
  d.CBOline->setCurrentIndex(11);  // Red
  d.CBFill->setEditText("10:20:30");
  // A font chosen but "..." as label field: neither reaches the layer.
  Font chosen;
  chosen.Name = "Courier";
  chosen.Size = 12;
  dialogs.Fonts.push_back(chosen);
  d.FontPanelDoubleClicked();
  EXPECT_EQ(d.PanelFont().Name, "Courier");
  d.CBLabel->setCurrentIndex(0);
  d.AcceptClicked();
  Layers().Unsubscribe(id);

  const Color fill = 10 + 20 * 256 + 30 * 65536;
  TShapeGeo& layer = Layers().Layer(2);
  for (int32_t k = 0; k < layer.GetObjectCount(); ++k) {
    ASSERT_EQ(layer.GetFillColor(k), fill) << k;
    ASSERT_EQ(layer.GetLineColor(k), 0x0000FF) << k;
    ASSERT_EQ(layer.GetStyleIndex(k), 4) << k;
  }
  EXPECT_EQ(Layers().CurrentLayer, 2);
  EXPECT_EQ(layer.LabelField, field);
  EXPECT_EQ(Layers().LabelFonts[2], fontBefore);
  EXPECT_GE(repaints, 1);
  EXPECT_GE(legends, 1);
  // The colour that is none of the sixteen comes back as it was typed.
  d.LoadLayer(2);
  EXPECT_EQ(d.CBFill->currentText(), "10:20:30");
  EXPECT_EQ(d.CBOline->currentText(), "Red    ");

  // A field chosen: label field and font reach the layer.
  d.CBLabel->setCurrentIndex(d.CBLabel->findText("HOVAL"));
  dialogs.Fonts.push_back(chosen);
  d.FontPanelDoubleClicked();
  d.AcceptClicked();
  EXPECT_EQ(layer.LabelField, "HOVAL");
  EXPECT_EQ(Layers().LabelFonts[2].Name, "Courier");
}

TEST_F(StyleLegend, SizeIsClampedWhenTheFieldIsLeft) {
  TSetLayerDialog& d = Style();
  d.show();
  d.LoadLayer(0);
  const std::pair<const char*, const char*> cases[] = {{"30", "25"}, {"abc", "10"}, {"", "10"},
                                                       {"7", "7"},   {"25", "25"},  {"-3", "-3"}};
  for (const auto& [typed, left] : cases) {
    d.ESize->setText(typed);
    d.SizeLeft();
    EXPECT_EQ(d.ESize->text(), left) << typed;
  }
}

TEST_F(StyleLegend, DefaultAfterTheLineAndPolygonSwitchRestoresTypeAndColours) {
  TSetLayerDialog& d = Style();
  d.show();
  d.LoadLayer(2);
  TShapeGeo& layer = Layers().Layer(2);
  const Color loadedFill = layer.Geo->Sty.FillColor, loadedLine = layer.Geo->Sty.LineColor;

  dialogs.Confirms.push_back(false);  // "No" changes nothing
  d.SwitchGeometryClicked();
  EXPECT_EQ(layer.GeoType, kGeoPolygon);
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.back().Kind, "yesno");
  EXPECT_EQ(dialogs.Log.back().Text, "Switch geoType ( line <> polygon ) ?");

  dialogs.Confirms.push_back(true);
  d.SwitchGeometryClicked();
  EXPECT_EQ(layer.GeoType, kGeoPolyline);
  EXPECT_EQ(d.CBType->count(), 7);
  d.CBOline->setCurrentIndex(6);  // Lime
  d.AcceptClicked();
  EXPECT_EQ(layer.GetLineColor(0), 0x00FF00);

  d.DefaultClicked();
  EXPECT_EQ(layer.GeoType, kGeoPolygon);
  EXPECT_EQ(d.CBType->count(), 8);
  for (int32_t k = 0; k < layer.GetObjectCount(); ++k) {
    ASSERT_EQ(layer.GetFillColor(k), loadedFill) << k;
    ASSERT_EQ(layer.GetLineColor(k), loadedLine) << k;
  }
  // Point layers have no switch.
  const size_t asked = dialogs.Log.size();
  d.LoadLayer(0);
  d.SwitchGeometryClicked();
  EXPECT_EQ(dialogs.Log.size(), asked);
}

TEST_F(StyleLegend, TheDialogFollowsTheLayerListAndResetsWhenTheMapCloses) {
  TSetLayerDialog& d = Style();
  d.show();
  Layers().SetCurrentLayer(1);
  EXPECT_EQ(d.ChosenLayer(), 1);
  EXPECT_EQ(d.CBType->count(), 7);
  // A rename in the legend shows in the layer box.
  ShowLegend();
  dialogs.Inputs.push_back("Streets");
  Legend().ContextClicked(1);
  EXPECT_EQ(d.CBLayer->itemText(1), "Streets");

  d.ESize->setText("3");
  Layers().CloseAll();
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(Legend().isVisible());
  EXPECT_EQ(d.CBLayer->count(), 0);
  EXPECT_EQ(d.ChosenLayer(), -1);
  EXPECT_EQ(d.CBOline->currentText(), "...");
  EXPECT_EQ(d.ESize->text(), "10");
  EXPECT_TRUE(d.ChBOline1->isChecked());
  EXPECT_EQ(d.PanelFont(), Font{});
  EXPECT_FALSE(d.DB->isEnabled());
  d.AcceptClicked();  // no layer: nothing happens
}

TEST_F(StyleLegend, RowsAreTwentyPixelsPlusFourteenPerClassAndClassesGetLabels) {
  app->SelectionLines = SelectionLinesFromText(
      {"2#0#NEIG#N#=#5#--#0#-1# #255:255:0#255:0:0#0#", "0#0#PRICE#N#>#50#--#-1#-1# # # #0#",
       "2#0#NEIG#N#=#6#--#0#-1# #0:0:255#-1#1#",
       "2#0#NEIG#N#in#1..3#--#0#1#HOVAL#0:255:0#0:0:255#0#"});
  ShowLegend();
  const auto& rows = Legend().Entries();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].RowHeight(), 34);
  EXPECT_EQ(rows[1].RowHeight(), 20);
  EXPECT_EQ(rows[2].RowHeight(), 62);
  EXPECT_EQ(Legend().DG->RowTop(2), 34 + 1 + 20 + 1);
  const auto& lines = Layers().Layer(2).Lines;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "NEIG = 5");
  EXPECT_EQ(lines[3], "NEIG in 1..3");
  // The grid paints without trouble (ramp, double and plain classes).
  QImage shot = Legend().grab().toImage();
  EXPECT_FALSE(shot.isNull());
}

// Once a layer with a coordinate system comes, the layers without one are marked in the
// legend, in the caption language.
TEST_F(StyleLegend, LayersWithoutACoordinateSystemAreMarkedOnceTheMapHasOne) {
  ShowLegend();
  for (const LegendEntry& e : Legend().Entries()) EXPECT_FALSE(e.CrsUnknown) << e.Name;
  OpenLayer(TestData("nc.shp"));
  ShowLegend();
  const auto& rows = Legend().Entries();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[0].CrsUnknown);
  EXPECT_TRUE(rows[2].CrsUnknown);
  EXPECT_FALSE(rows[3].CrsUnknown);
  EXPECT_EQ(Legend().DG->UnknownCrsText, "unknown CRS");
  Main().LanguageChosen(1);
  ShowLegend();
  EXPECT_EQ(Legend().DG->UnknownCrsText, "neznámý souřadnicový systém");
  EXPECT_FALSE(Legend().DG->grab().toImage().isNull());
}

// A line layer made by an event command is drawn dashed on the map and in the legend, which
// takes its row when the layer is added.
TEST_F(StyleLegend, EventLineLayerIsDashedInTheLegendAsOnTheMap) {
  ShowLegend();
  EventHost host;
  EventExecutor events(Layers(), host);
  ASSERT_TRUE(events.CreateLayer("route|line|r|-76.7|39.3|-76.6|39.4|"));
  events.FinishCommands();
  QApplication::processEvents();
  const auto& rows = Legend().Entries();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].StyleIndex, Layers().Layer(3).Geo->Rec(0).StyleIndex);
  EXPECT_EQ(rows[3].StyleIndex, 1);  // dashed
}

// A class whose line does not colour leaves the objects in the layer's colours: its sample
// shows them (a filled symbol), not an empty one.
TEST_F(StyleLegend, ClassOfALineWithoutColoursShowsTheLayersColours) {
  Store(0).Def.FillColor = 0x00FF00;
  Store(0).Def.StyleIndex = 34;  // a filled circle
  app->SelectionLines = SelectionLinesFromText({"0#0#PRICE#N#>#50#--#-1#-1# # # #0#"});
  ShowLegend();
  ASSERT_EQ(Legend().Entries()[0].ClassCount(), 1);
  const QImage shot = Legend().DG->grab().toImage();
  // The class box: 5 pixels in, one class step (14) below the row's first 5.
  const QColor centre = shot.pixelColor(5 + 9, Legend().DG->RowTop(0) + 5 + 14 + 5);
  EXPECT_EQ(centre, QColor(0, 255, 0)) << centre.name().toStdString();
}

TEST_F(StyleLegend, DoubleClickOnTheNameHidesAndShowsTheLayer) {
  ShowLegend();
  const int y = RowMiddle(1);
  Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, 5, y);  // sample column: nothing
  EXPECT_EQ(Layers().Layer(1).Shown, 1);
  Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, 100, y);
  EXPECT_EQ(Layers().Layer(1).Shown, 0);
  EXPECT_FALSE(Legend().Entries()[1].Shown);
  Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, 100, y);
  EXPECT_EQ(Layers().Layer(1).Shown, 1);
  EXPECT_TRUE(Legend().Entries()[1].Shown);
}

TEST_F(StyleLegend, RightClickRenamesALayerWithoutClasses) {
  ShowLegend();
  const std::string old = Layers().Layer(0).LayerName;
  dialogs.Inputs.push_back("  " + old + " ");  // the same name: nothing changes
  dialogs.Inputs.push_back("a#b~c^d");
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, 100, RowMiddle(0));
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].Kind, "input");
  EXPECT_EQ(dialogs.Log[0].Value, old);
  EXPECT_EQ(Layers().Layer(0).LayerName, old);
  Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, 100, RowMiddle(0));
  EXPECT_EQ(Layers().Layer(0).LayerName, "a_b_c_d");
  ASSERT_FALSE(Layers().Layer(0).Lines.empty());
  EXPECT_EQ(Layers().Layer(0).Lines[0], "a_b_c_d");
  EXPECT_EQ(Legend().Entries()[0].Name, "a_b_c_d");
}

TEST_F(StyleLegend, DraggingARowMovesItsLayer) {
  ShowLegend();
  std::vector<std::string> names;
  for (int32_t i = 0; i < 3; ++i) names.push_back(Layers().Layer(i).LayerName);
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, 100, RowMiddle(0));
  Mouse(QEvent::MouseMove, Qt::LeftButton, 100, RowMiddle(1));
  Mouse(QEvent::MouseMove, Qt::LeftButton, 100, RowMiddle(2));
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 100, RowMiddle(2));
  EXPECT_EQ(Layers().Layer(0).LayerName, names[1]);
  EXPECT_EQ(Layers().Layer(1).LayerName, names[2]);
  EXPECT_EQ(Layers().Layer(2).LayerName, names[0]);
  EXPECT_EQ(Legend().Entries()[2].Name, names[0]);
  // And back up to the top.
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, 100, RowMiddle(2));
  Mouse(QEvent::MouseMove, Qt::LeftButton, 100, RowMiddle(0));
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 100, RowMiddle(0));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Layers().Layer(i).LayerName, names[i]) << i;
}

TEST_F(StyleLegend, LabelEditorOkWritesTheLabelsAndTheName) {
  app->SelectionLines = SelectionLinesFromText({"2#0#NEIG#N#=#5#--#0#-1# #255:255:0#255:0:0#0#"});
  ShowLegend();
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, 100, RowMiddle(2));
  TLGrid& editor = *app->FindWindow<TLGrid>();
  ASSERT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.Layer(), 2);
  ASSERT_EQ(editor.SG->rowCount(), 2);
  EXPECT_EQ(editor.Rows()[0], Layers().Layer(2).LayerName);
  EXPECT_EQ(editor.Rows()[1], "NEIG = 5");
  editor.SG->item(0, 1)->setText("Columbus");
  editor.SG->item(1, 1)->setText("Oak#trees");  // leaving the cell cleans it
  EXPECT_EQ(editor.Rows()[1], "Oak_trees");
  editor.OkClicked();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(Layers().Layer(2).LayerName, "Columbus");
  EXPECT_EQ(Layers().Layer(2).Lines, (std::vector<std::string>{"Columbus", "Oak_trees"}));
  EXPECT_EQ(Legend().Entries()[2].Name, "Columbus");
  EXPECT_EQ(Legend().Entries()[2].ClassLabel(1), "Oak_trees");

  // A label in the table's code page is shown decoded and, left alone, keeps its bytes.
  Layers().Layer(2).Lines[1] =
      "orn\xE1 p\xF9"
      "da";
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, 100, RowMiddle(2));
  EXPECT_EQ(editor.SG->item(1, 1)->text(), QString::fromUtf8("orná půda"));
  editor.SG->item(0, 1)->setText("Parcels");
  editor.OkClicked();
  EXPECT_EQ(Layers().Layer(2).Lines, (std::vector<std::string>{"Parcels",
                                                               "orn\xE1 p\xF9"
                                                               "da"}));
}

// The label editor refuses an empty layer name, as the rename box does; a rename reaches the
// selection window's layer box and the lines of its grid.
TEST_F(StyleLegend, LabelEditorRefusesAnEmptyNameAndTheSelectionWindowFollowsARename) {
  app->SelectionLines = SelectionLinesFromText({"2#0#NEIG#N#=#5#--#0#-1# #255:255:0#255:0:0#0#"});
  ShowLegend();
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, 100, RowMiddle(2));
  TLGrid& editor = *app->FindWindow<TLGrid>();
  const std::string old = Layers().Layer(2).LayerName;
  editor.SG->item(0, 1)->setText("  ");
  editor.OkClicked();
  EXPECT_TRUE(editor.isVisible());
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.back().Text, "The layer name cannot be empty.");
  EXPECT_EQ(Layers().Layer(2).LayerName, old);
  editor.SG->item(0, 1)->setText("Columbus");
  editor.OkClicked();
  EXPECT_FALSE(editor.isVisible());
  TSelectGeo& select = *app->FindWindow<TSelectGeo>();
  EXPECT_EQ(select.CBLayer->itemText(2), "Columbus");
  ASSERT_TRUE(select.SG->item(0, 0));
  EXPECT_EQ(select.SG->item(0, 0)->text(), "Columbus");
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
