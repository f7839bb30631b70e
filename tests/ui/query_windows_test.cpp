// The selection and find windows on the North Carolina counties: lines built from the
// controls, the grid and the list kept aligned, Select and Find on the map, .lsb lists and
// the Czech captions.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>

#include "core/base/named_colors.h"
#include "qtgui/qt_platform.h"
#include "ui/query/find_geo.h"
#include "ui/query/query_widgets.h"
#include "ui/query/select_geo.h"
#include "ui/style/geo_legend.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

// nc.dbf: NAME is field 4 (text), BIR74 the seventh numeric field (index 6 of the ramp list).
class QueryWindows : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Start();
    OpenLayer(TestData("nc.shp"));
  }
  TSelectGeo& Sel() { return *app->FindWindow<TSelectGeo>(); }
  TfindGeo& Find() { return *app->FindWindow<TfindGeo>(); }

  // Fills the selection window's controls as a person would.
  struct Condition {
    std::string Field, Op, Data, Next = "blank";
    bool Coloured = false;
    std::string Ramp, Begin, End;
    bool Double = false;
  };
  void Enter(const Condition& c) {
    TSelectGeo& w = Sel();
    w.CBLayer->setCurrentIndex(0);
    w.LayerChosen(0);
    w.CBDbfField->setCurrentIndex(w.CBDbfField->findText(ToQ(c.Field)));
    w.FieldChosen();
    w.CBData->setEditText(ToQ(c.Data));
    const char* ops[] = {"=", "<>", ">", "<", "in"};
    for (int k = 0; k < 5; ++k)
      if (c.Op == ops[k]) w.RGLog->SetItemIndex(k);
    const char* next[] = {"or", "and", "blank"};
    for (int k = 0; k < 3; ++k)
      if (c.Next == next[k]) w.RGNext->SetItemIndex(k);
    w.RGColored->SetItemIndex(c.Coloured ? 1 : 0);
    // An empty text is no ramp field and no colour, as the "..." texts are.
    w.CBdatF->setEditText(ToQ(c.Ramp));
    w.CBBcolor->setEditText(ToQ(c.Begin));
    w.CBEcolor->setEditText(ToQ(c.End));
    w.CBDbl->setChecked(c.Double);
  }
  std::vector<std::string> GridColumn(int column) {
    std::vector<std::string> cells;
    for (int r = 0; r < Sel().SG->rowCount(); ++r)
      cells.push_back(Sel().SG->item(r, column) ? FromQ(Sel().SG->item(r, column)->text()) : "");
    return cells;
  }
  int32_t Visible(const TShapeGeo& layer) {
    int32_t n = 0;
    for (int32_t j = 0; j < layer.GetObjectCount(); ++j) n += layer.IsVisible(j) ? 1 : 0;
    return n;
  }
};

TEST_F(QueryWindows, LinesBuiltFromTheControlsHaveTheirThirteenFields) {
  struct Case {
    Condition In;
    std::string Line;
  } cases[] = {
      {{"NAME", "=", "Ashe"}, "0#0#NAME#C#=#Ashe#--#-1#-1# # # #0#"},
      {{"BIR74", ">", "1000", "or", true, "bir74", "Yellow", "Red"},
       // The ramp field is found in its list whatever its case, and written as typed.
       "0#0#BIR74#N#>#1000#||#0#6#bir74#255:255:0#255:0:0#0#"},
      {{"NAME", "in", "A..C", "and", true, "", "11", "0:128:255", true},
       "0#0#NAME#C#in#A..C#&&#0#-1##255:0:0#0:128:255#1#"},
      // "colored" with nothing set colours nothing.
      {{"NAME", "<>", "Ashe", "blank", true}, "0#0#NAME#C#<>#Ashe#--#-1#-1# # # #0#"},
  };
  for (const Case& c : cases) {
    Enter(c.In);
    SelectionLine line;
    ASSERT_TRUE(Sel().BuildLine(line)) << c.Line;
    EXPECT_EQ(line.Text(), c.Line);
  }
  // Without a field, or with data "...", nothing is built.
  Enter({"NAME", "=", "..."});
  SelectionLine line;
  EXPECT_FALSE(Sel().BuildLine(line));
  Sel().LayerChosen(0);
  EXPECT_EQ(FromQ(Sel().PSel->text()), "***");
  EXPECT_FALSE(Sel().BuildLine(line));
}

TEST_F(QueryWindows, FieldChoiceListsDistinctSortedValuesAndPreviews) {
  Enter({"NAME", "<", "Ashe"});
  EXPECT_EQ(FromQ(Sel().PSel->text()), "NAME < Ashe");
  ASSERT_EQ(Sel().CBData->count(), 100);
  EXPECT_EQ(FromQ(Sel().CBData->itemText(0)), "Alamance");
  EXPECT_EQ(FromQ(Sel().CBData->itemText(99)), "Yancey");
  // Only "colored" enables the colour controls; "default" unchecks the double outline.
  Sel().RGColored->SetItemIndex(1);
  EXPECT_TRUE(Sel().CBBcolor->isEnabled());
  Sel().CBDbl->setChecked(true);
  Sel().RGColored->SetItemIndex(0);
  EXPECT_FALSE(Sel().CBBcolor->isEnabled());
  EXPECT_FALSE(Sel().CBDbl->isChecked());
  // A colour shows in the caption; black text on light colours.
  Sel().RGColored->SetItemIndex(1);
  Sel().CBBcolor->setCurrentIndex(15);  // Yellow
  EXPECT_TRUE(FromQ(Sel().windowTitle()).ends_with("   [255:255:0]"));
  EXPECT_NE(Sel().CBBcolor->styleSheet().indexOf("color: black"), -1);
  Sel().CBEcolor->setCurrentIndex(8);  // Navy
  EXPECT_TRUE(FromQ(Sel().windowTitle()).ends_with("   [0:0:128]"));
  EXPECT_NE(Sel().CBEcolor->styleSheet().indexOf("color: white"), -1);
}

TEST_F(QueryWindows, AddUpdateDeleteAndClearKeepGridAndListAligned) {
  const auto& list = app->SelectionLines;
  ASSERT_TRUE(list.empty());
  EXPECT_EQ(Sel().SG->rowCount(), 1);  // one empty row under the title
  Enter({"NAME", "=", "Ashe", "or"});
  Sel().AddSelectLineClicked();
  Enter({"NAME", "=", "Nash"});
  Sel().AddSelectLineClicked();
  Enter({"BIR74", ">", "5000"});
  Sel().AddSelectLineClicked();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].Field(SelectionLine::kData), "Nash");
  EXPECT_EQ(GridColumn(1), (std::vector<std::string>{"NAME", "NAME", "BIR74"}));
  EXPECT_EQ(GridColumn(3), (std::vector<std::string>{"Ashe", "Nash", "5000"}));
  EXPECT_EQ(GridColumn(4), (std::vector<std::string>{" or", " blank", " blank"}));
  EXPECT_EQ(GridColumn(0)[0], "nc.shp");

  // Update replaces the current row's line and selects at once.
  Sel().SG->setCurrentCell(1, 0);
  Enter({"NAME", "=", "Wake"});
  Sel().UpdateLineClicked();
  EXPECT_EQ(list[1].Text(), "0#0#NAME#C#=#Wake#--#-1#-1# # # #0#");
  EXPECT_EQ(Layers().ActiveSelection.size(), 3u);

  // Delete asks first; "No" keeps the line.
  Sel().SG->setCurrentCell(0, 0);
  dialogs.Confirms = {false, true};
  Sel().DeleteLineClicked();
  EXPECT_EQ(list.size(), 3u);
  Sel().DeleteLineClicked();
  ASSERT_GE(dialogs.Log.size(), 2u);
  EXPECT_EQ(dialogs.Log.back().Kind, "yesno");
  EXPECT_EQ(dialogs.Log.back().Title, "Waring !!");
  EXPECT_EQ(dialogs.Log.back().Text, "Erase line: 1 ?!");
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(GridColumn(3), (std::vector<std::string>{"Wake", "5000"}));

  // The Delete key in the grid deletes too.
  Sel().SG->setCurrentCell(1, 0);
  dialogs.Confirms = {true};
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(Sel().SG, &del);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(GridColumn(3), (std::vector<std::string>{"Wake"}));
  // The last line deleted leaves the empty grid; the next add fills its first row.
  dialogs.Confirms = {true};
  Sel().DeleteLineClicked();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Sel().SG->rowCount(), 1);
  Enter({"NAME", "=", "Ashe"});
  Sel().AddSelectLineClicked();
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(Sel().SG->rowCount(), 1);
  Sel().AddSelectLineClicked();
  Sel().ClearAllClicked();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Sel().SG->rowCount(), 1);
  // The map keeps its selection until the next Select.
  EXPECT_EQ(Layers().ActiveSelection.size(), 3u);
}

TEST_F(QueryWindows, DoubleClickLoadsALineBackIntoTheControls) {
  Enter({"BIR74", "in", "1000..3000", "and", true, "BIR74", "Yellow", "10:20:30", true});
  Sel().AddSelectLineClicked();
  const SelectionLine added = app->SelectionLines[0];
  Enter({"NAME", "=", "Ashe"});
  Sel().RowDoubleClicked(0);
  EXPECT_EQ(FromQ(Sel().CBDbfField->currentText()), "BIR74");
  EXPECT_EQ(FromQ(Sel().CBData->currentText()), "1000..3000");
  EXPECT_EQ(Sel().RGLog->ItemIndex(), 4);
  EXPECT_EQ(Sel().RGNext->ItemIndex(), 1);
  EXPECT_EQ(Sel().RGColored->ItemIndex(), 1);
  EXPECT_EQ(FromQ(Sel().CBdatF->currentText()), "BIR74");
  EXPECT_EQ(FromQ(Sel().CBBcolor->currentText()).substr(0, 6), "Yellow");
  EXPECT_EQ(FromQ(Sel().CBEcolor->currentText()), "10:20:30");
  EXPECT_TRUE(Sel().CBDbl->isChecked());
  SelectionLine line;
  ASSERT_TRUE(Sel().BuildLine(line));
  EXPECT_EQ(line, added);
}

TEST_F(QueryWindows, SelectHidesTheRestAndColoursWithTheRamp) {
  const TShapeGeo& nc = Layers().Layer(0);
  Enter({"BIR74", ">", "10000", "blank", true, "BIR74", "Yellow", "Red"});
  Sel().AddSelectLineClicked();
  Sel().SelectClicked();
  int32_t expected = 0, minRecord = -1, maxRecord = -1;
  double lo = 1e300, hi = -1e300;
  for (int32_t j = 0; j < nc.GetObjectCount(); ++j) {
    const double v = std::stod(nc.Dbf->DisplayValue(j, nc.Dbf->GetFieldNum("BIR74")));
    if (v <= 10000) continue;
    ++expected;
    if (v < lo) lo = v, minRecord = j;
    if (v > hi) hi = v, maxRecord = j;
  }
  ASSERT_GT(expected, 1);
  EXPECT_EQ(Visible(nc), expected);
  EXPECT_EQ(nc.GetFillColor(minRecord), ColorFromText("yellow"));
  EXPECT_EQ(nc.GetFillColor(maxRecord), ColorFromText("red"));
  EXPECT_EQ(Layers().ActiveSelection, app->SelectionLines);
  // The legend shows the line as a class of its layer.
  TGeoLegend& legend = *app->FindWindow<TGeoLegend>();
  legend.ShowAndRaise();
  ASSERT_FALSE(legend.Entries().empty());
  EXPECT_EQ(legend.Entries()[0].ClassCount(), 1);
  EXPECT_EQ(legend.Entries()[0].ClassLabel(1), "BIR74 > 10000");

  // The map re-applies it after a layer change through the window's hooks.
  ASSERT_TRUE(Layers().SelectionActive && Layers().SelectionActive());
  Layers().ReapplySelection();
  EXPECT_EQ(Visible(nc), expected);
}

TEST_F(QueryWindows, LinesFollowTheirLayerWhenALayerBelowIsDeleted) {
  OpenLayer(CopyLayer("nc", home / "second", "nc2"));
  const std::string ashe = "0#0#NAME#C#=#Ashe#--#-1#-1# # # #0#";
  const std::string wake1 = "1#0#NAME#C#=#Wake#--#-1#-1# # # #0#";
  app->SelectionLines = SelectionLinesFromText({ashe, wake1});
  Sel().SelectClicked();
  ASSERT_EQ(Layers().ActiveSelection.size(), 2u);
  // Layer 0 goes: its line goes with it, and the line of layer 1 now names layer 0.
  Layers().DeleteLayer(0);
  const std::string wake0 = "0#0#NAME#C#=#Wake#--#-1#-1# # # #0#";
  EXPECT_EQ(SelectionLinesText(app->SelectionLines), (std::vector<std::string>{wake0}));
  EXPECT_EQ(SelectionLinesText(Layers().ActiveSelection), (std::vector<std::string>{wake0}));
  EXPECT_EQ(Visible(Layers().Layer(0)), 1);
  EXPECT_EQ(Sel().CBLayer->count(), 1);
  EXPECT_EQ(Find().CBLayer->count(), 2);
}

TEST_F(QueryWindows, FindListsExactLinesAndShowAllShowsThem) {
  TfindGeo& f = Find();
  f.show();
  EXPECT_EQ(f.CBLayer->count(), 2);
  EXPECT_EQ(FromQ(f.CBLayer->itemText(0)), "...all...");
  // Within, all layers and fields: case-insensitive.
  f.Edit1->setText("ASH");
  f.RG->SetItemIndex(1);
  f.FindClicked();
  std::vector<std::string> trimmed;
  for (const std::string& l : f.ResultLines()) trimmed.emplace_back(Trim(l));
  EXPECT_EQ(trimmed, (std::vector<std::string>{"0 rc: 0 :NAME = Ashe", "0 rc: 30 :NAME = Nash",
                                               "0 rc: 43 :NAME = Washington"}));
  EXPECT_EQ(f.lst->count(), 3);
  // Equal, one layer and field: the text trimmed and lower-cased.
  f.CBLayer->setCurrentIndex(1);
  f.LayerChosen();
  f.CBField->setCurrentIndex(f.CBField->findText("NAME"));
  f.Edit1->setText("  ashe ");
  f.RG->SetItemIndex(0);
  f.FindClicked();
  ASSERT_EQ(f.ResultLines().size(), 1u);
  EXPECT_EQ(Trim(f.ResultLines()[0]), "0 rc: 0 :NAME = Ashe");

  f.ShowAllClicked();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(Visible(Layers().Layer(0)), 1);
  EXPECT_TRUE(Layers().Layer(0).IsVisible(0));
  // Reset with no active selection brings every object back.
  f.ResetClicked();
  EXPECT_EQ(Visible(Layers().Layer(0)), 100);
  // An empty list hides everything.
  f.lst->setCurrentRow(0);
  f.DeleteResultLine();
  EXPECT_TRUE(f.ResultLines().empty());
  f.ShowAllClicked();
  EXPECT_EQ(Visible(Layers().Layer(0)), 0);
}

// Typed with diacritics, in any case, the find window finds the Czech towns of a UTF-8
// table (GDAL's UTF-8 copy of them), equal and within.
TEST_F(QueryWindows, FindTypedWithDiacriticsFindsUtf8Texts) {
  OpenLayer(TestData("cz_obce_utf8.shp"));
  TfindGeo& f = Find();
  f.show();
  f.CBLayer->setCurrentIndex(f.CBLayer->count() - 1);
  f.LayerChosen();
  f.CBField->setCurrentIndex(f.CBField->findText("NAZEV"));
  struct Case {
    const char* typed;
    int mode;  // 0 equal, 1 within
    std::vector<std::string> towns;
  } cases[] = {
      {"Plzeň", 0, {"Plzeň"}},
      {"PLZEŇ", 0, {"Plzeň"}},
      {"Ústí", 0, {}},
      {"ústí", 1, {"Ústí nad Labem"}},
      {"žĎÁR", 1, {"Žďár nad Sázavou"}},
      {"ě", 1, {"Kroměříž", "České Budějovice"}},  // in byte order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    f.Edit1->setText(QString::fromUtf8(c.typed));
    f.RG->SetItemIndex(c.mode);
    f.FindClicked();
    std::vector<std::string> towns;
    for (const std::string& line : f.ResultLines())
      towns.emplace_back(Trim(line.substr(line.find("NAZEV = ") + 8)));
    std::sort(towns.begin(), towns.end());
    EXPECT_EQ(towns, c.towns);
    EXPECT_EQ(f.lst->count(), static_cast<int>(c.towns.size()));
  }
}

TEST_F(QueryWindows, SavedListLoadsBackAndShowsTheSameObjects) {
  TfindGeo& f = Find();
  f.Edit1->setText("ash");
  f.RG->SetItemIndex(1);
  f.FindClicked();
  const std::vector<std::string> found = f.ResultLines();
  ASSERT_EQ(found.size(), 3u);
  const std::string path = (home / "found.lsb").string();
  dialogs.Files = {path, path};
  f.SaveClicked();
  const auto& save = dialogs.Log.back();
  EXPECT_EQ(save.Kind, "save");
  EXPECT_EQ(save.Title, "Save");
  EXPECT_EQ(save.Request.DefaultExtension, "LSB");
  EXPECT_EQ(save.Request.Filter, "ListBox Tervio (*.LSB)|*.lsb");
  f.Edit1->setText("nothing like this");
  f.FindClicked();
  EXPECT_TRUE(f.ResultLines().empty());
  f.LoadClicked();
  EXPECT_EQ(dialogs.Log.back().Title, "Load");
  EXPECT_EQ(f.ResultLines(), found);
  EXPECT_EQ(f.lst->count(), 3);
  f.ShowAllClicked();
  EXPECT_EQ(Visible(Layers().Layer(0)), 3);
  // A double click zooms to the object (and blinks it on the map).
  const ViewTransform before = Layers().View;
  f.ResultDoubleClicked(0);
  EXPECT_NE(Layers().View.Scale, before.Scale);
}

TEST_F(QueryWindows, CzechCaptionsReachBothWindowsTheFindButtonAndTheExtentDialog) {
  Main().LanguageChosen(1);
  Sel().show();
  Find().show();
  Extent().show();
  QApplication::processEvents();
  EXPECT_EQ(FromQ(Main().CBFind->text()), "Najít");
  EXPECT_EQ(FromQ(Main().CBFind->toolTip()), FromQ(Find().windowTitle()));
  EXPECT_EQ(FromQ(Find().Button4->text()), "Uložit");
  EXPECT_EQ(FromQ(Find().Reset->text()), "Obnovit výběr");
  EXPECT_EQ(FromQ(Find().RG->Item(1)->text()), "obsahuje");
  EXPECT_EQ(FromQ(Sel().windowTitle()), "Výběr objektů");
  EXPECT_EQ(FromQ(Sel().RGColored->Item(1)->text()), "barevně");
  EXPECT_EQ(FromQ(Sel().CBdatF->currentText()), "...datováPoložka");
  EXPECT_EQ(FromQ(Extent().findChild<QLabel*>("LLeft")->text()), "Levý okraj:");
  EXPECT_EQ(FromQ(Extent().windowTitle()), "Hranice");
  Extent().hide();
  // The Czech placeholder is no ramp field and no colour.
  Enter({"NAME", "=", "Ashe", "blank", true, "", "", "", true});
  SelectionLine line;
  ASSERT_TRUE(Sel().BuildLine(line));
  EXPECT_EQ(line.Text(), "0#0#NAME#C#=#Ashe#--#0#-1##-1#-1#1#");
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
