// The attribute table window with its column settings, joins and row actions, driven as the
// user drives them, on the North Carolina counties.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

#include "../core/dbf_builder.h"
#include "core/base/text.h"
#include "core/geometry/shape_geo.h"
#include "core/render/hit_tester.h"
#include "core/text/hde_text.h"
#include "support/recording_canvas.h"
#include "ui/table/action_dbf.h"
#include "ui/table/geo_database.h"
#include "ui/table/set_grid.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class TableWindow : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Start();
    OpenLayer(TestData("nc.shp"));
  }
  TGeoDatabase& Db() { return *app->FindWindow<TGeoDatabase>(); }
  TGrid& Grid() { return *app->FindWindow<TGrid>(); }
  THDEfile& Table() { return *Layers().Layer(0).Dbf; }
  std::string Cell(int row, int column) {
    return Db().Model().index(row, column).data().toString().toStdString();
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (int c = 0; c < Db().Model().columnCount(); ++c)
      titles.push_back(
          Db().Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    return titles;
  }
  // Settings list lines of the table: NAME titled "Name", FIPS titled "Code", AREA.
  void ThreeColumns() {
    Table().setGridList = {"3", "NAME|Name|1|", "FIPS|Code|1|", "AREA|AREA|1|"};
    Db().ShowTable(0, 2);
  }
  // A table file in the test folder.
  std::string WriteTable(const std::string& name, const std::vector<DbfField>& fields,
                         const std::vector<std::vector<std::string>>& rows) {
    const fs::path path = home / name;
    WriteBytes(path, MakeDbf(fields, rows));
    return path.string();
  }
  void Join(const std::string& path, const std::string& key, const std::string& joinKey) {
    Grid().Load(0);
    Grid().SetJoinTable(path);
    Grid().CBJMain->setCurrentText(QString::fromStdString(key));
    Grid().CBOpen->setCurrentText(QString::fromStdString(joinKey));
    Grid().JoinClicked();
  }
  // A pixel inside county j and no other.
  QPoint InsidePixel(int32_t j) {
    TShapeGeo& layer = Layers().Layer(0);
    const DrawParams dp = Layers().View.ToDrawParams();
    const Bounds b = layer.GetBounds(j);
    const PixelRect box = Layers().View.ScreenBox(b.MinX, b.MinY, b.MaxX, b.MaxY);
    RecordingCanvas canvas;
    HitTester tester;
    for (int y = box.Top; y <= box.Bottom; ++y)
      for (int x = box.Left; x <= box.Right; ++x) {
        int hits = 0, hitObject = -1;
        for (int32_t k = 0; k < layer.GetObjectCount(); ++k)
          if (tester.HitTest(*layer.Geo, k, canvas, dp, x, y, 0)) ++hits, hitObject = k;
        if (hits == 1 && hitObject == j) return {x, y};
      }
    ADD_FAILURE() << "no pixel inside object " << j;
    return {};
  }
};

TEST_F(TableWindow, InfoClickShowsTheRecordOfTheClickedCounty) {
  const QPoint p = InsidePixel(7);
  LeftClick(p.x(), p.y());
  ASSERT_TRUE(Db().isVisible());
  EXPECT_EQ(Db().Mode(), TableViewMode::Record);
  EXPECT_EQ(Db().windowTitle().toStdString(), "GeoDatabase: nc.dbf");
  EXPECT_EQ(Db().Model().rowCount(), Table().GetFieldCount());
  const int nameRow = Table().GetFieldNum("NAME");
  EXPECT_EQ(Cell(nameRow, 0), "NAME");
  EXPECT_EQ(Cell(nameRow, 1), Trim(Table().DisplayValue(7, nameRow)));
  // The main window's data button follows the window.
  Db().ToggleShown();
  EXPECT_FALSE(Db().isVisible());
}

TEST_F(TableWindow, FullViewModelReadsTheViewAndSortsByTitle) {
  ThreeColumns();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Name", "Code", "AREA"}));
  EXPECT_EQ(Db().Model().rowCount(), Table().GetViewCount());
  for (int row : {0, 41, 99})
    EXPECT_EQ(Cell(row, 0), Trim(Table().DisplayValue(Table().RecordAt(row), 4)));
  EXPECT_EQ(Db().Model().index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
            Qt::AlignRight);
  // The title "Name" names field NAME: the table is sorted by it.
  Db().TitleDoubleClicked(0);
  EXPECT_EQ(Table().SortName, "NAME");
  std::vector<std::string> names;
  for (int row = 0; row < Db().Model().rowCount(); ++row) names.push_back(AsciiUpper(Cell(row, 0)));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(Cell(0, 0).substr(0, 8), "Alamance");
  // Ctrl+C copies the selected rows with the column titles.
  Db().SG->selectRow(0);
  Db().CopySelectedRows();
  EXPECT_EQ(clipboard.Text.substr(0, 24), "Name\tCode\tAREA\nAlamance\t");
}

// Every column is wide enough for its values as shown (a date's ten characters, a number's
// digits) and its title; a longer value ends in an ellipsis instead of being cut unmarked.
TEST_F(TableWindow, ColumnsFitTheirValuesOrMarkTheCut) {
  OpenLayer(TestData("cz_obce.shp"));
  Db().ShowTable(Layers().LayerCount() - 1, 2);
  const QTableView& view = *Db().SG;
  EXPECT_EQ(view.textElideMode(), Qt::ElideRight);
  const QFontMetrics metrics = view.fontMetrics();
  for (int c = 0; c < Db().Model().columnCount(); ++c) {
    int widest = metrics.horizontalAdvance(
        Db().Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    for (int r = 0; r < Db().Model().rowCount(); ++r)
      widest =
          std::max(widest, metrics.horizontalAdvance(Db().Model().index(r, c).data().toString()));
    EXPECT_GT(view.columnWidth(c), widest) << c;
  }
  EXPECT_EQ(Cell(0, 3).size(), 10u);  // AKTUAL: day.month.year
}

// A title keeps no separator of the settings line or the project file ("|" cut the title
// and hid the column) and is never empty.
TEST_F(TableWindow, ColumnTitlesKeepNoSeparatorsAndAreNeverEmpty) {
  Db().ShowTable(0, 2);
  Grid().Load(0);
  dialogs.Inputs.push_back(std::string("Code|x#y~z"));
  Grid().CellDoubleClicked(5, 1);  // FIPS
  EXPECT_EQ(Grid().HG->item(5, 1)->text().toStdString(), "Code_x_y_z");
  dialogs.Inputs.push_back(std::string("  "));
  Grid().CellDoubleClicked(5, 1);
  EXPECT_EQ(dialogs.Log.back().Text, "A column title cannot be empty.");
  EXPECT_EQ(Grid().HG->item(5, 1)->text().toStdString(), "Code_x_y_z");
  ASSERT_TRUE(Grid().OkClicked());
  EXPECT_EQ(Table().setGridList[6], "FIPS|Code_x_y_z|1|");
  const std::vector<std::string> titles = Titles();
  ASSERT_EQ(titles.size(), 14u);
  EXPECT_EQ(titles[5], "Code_x_y_z");
}

// The column sort follows the caption language: in Czech, České Budějovice comes after Brno
// and Žďár after Zlín (byte order put them after everything).
TEST_F(TableWindow, ColumnSortReadsInTheLanguagesOrder) {
  OpenLayer(TestData("cz_obce.shp"));
  const int32_t cz = Layers().LayerCount() - 1;
  app->Settings.LanguageIndex = 1;
  Db().ShowTable(cz, 2);
  Db().TitleDoubleClicked(0);  // NAZEV
  std::vector<std::string> names;
  for (int r = 0; r < Db().Model().rowCount(); ++r) names.push_back(Cell(r, 0));
  const std::vector<std::string> czech = {
      "Brno",         "České Budějovice", "Hradec Králové", "Jihlava",
      "Karlovy Vary", "Kroměříž",         "Liberec",        "Olomouc",
      "Ostrava",      "Pardubice",        "Plzeň",          "Praha",
      "Třebíč",       "Ústí nad Labem",   "Zlín",           "Žďár nad Sázavou"};
  EXPECT_EQ(names, czech);
  // Joins and files keep the byte order of the stored texts.
  THDEfile& table = *Layers().Layer(cz).Dbf;
  ASSERT_TRUE(table.SortBy("NAZEV"));
  EXPECT_EQ(TableText(Trim(table.DisplayValue(table.RecordAt(15), 0))).toStdString(),
            "Ústí nad Labem");
}

// GDAL's UTF-8 copy of the Czech towns (its ".cpg" says UTF-8) shows the same letters as the
// Windows-1250 original, in the caption language's order, also in a map whose code page
// converts tables from 852.
TEST_F(TableWindow, Utf8TableShowsItsLettersAndSortsLikeTheOriginal) {
  std::vector<std::string> shown[2];
  for (int k = 0; k < 2; ++k) {
    OpenLayer(TestData(k == 0 ? "cz_obce.shp" : "cz_obce_utf8.shp"));
    const int32_t cz = Layers().LayerCount() - 1;
    THDEfile& table = *Layers().Layer(cz).Dbf;
    if (!table.EncodingFromCpg) table.SetCodePages(4, 10);
    app->Settings.LanguageIndex = 1;
    Db().ShowTable(cz, 2);
    Db().TitleDoubleClicked(0);  // NAZEV
    for (int r = 0; r < Db().Model().rowCount(); ++r)
      shown[k].push_back(Cell(r, 0) + "|" + Cell(r, 1));
  }
  ASSERT_EQ(shown[1].size(), 16u);
  EXPECT_EQ(shown[1][1], "České Budějovice|Jihočeský");
  EXPECT_EQ(shown[1][15], "Žďár nad Sázavou|Vysočina");
  EXPECT_EQ(shown[1], shown[0]);
}

TEST_F(TableWindow, SavesTheShownViewAsCsv) {
  ThreeColumns();
  Db().TitleDoubleClicked(0);
  const fs::path path = home / "counties.csv";
  dialogs.Files.push_back(path.string());
  Db().SaveCsvClicked();
  ASSERT_EQ(dialogs.Log.back().Kind, "save");
  EXPECT_EQ(dialogs.Log.back().Value, "nc.csv");
  const std::string text = ReadFileText(path);
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "Name,Code,AREA");
  EXPECT_EQ(text.substr(text.find("\r\n") + 2, 15), "Alamance,37001,");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 101);
}

TEST_F(TableWindow, HiddenColumnKeepsItsLineAndReorderingMovesColumns) {
  // Every field listed once (AREA, PERIMETER, ..., NAME at 4, FIPS at 5, ...).
  Db().ShowTable(0, 2);
  Grid().Load(0);
  ASSERT_EQ(Grid().HG->rowCount(), 14);
  Grid().CellDoubleClicked(5, 2);  // FIPS: Yes -> No
  EXPECT_EQ(Grid().HG->item(5, 2)->text().toStdString(), "No");
  Grid().MoveRow(4, 0);  // NAME first
  dialogs.Inputs.push_back(std::string("County"));
  Grid().CellDoubleClicked(4, 1);  // NAME's title
  ASSERT_TRUE(Grid().OkClicked());
  const std::vector<std::string>& list = Table().setGridList;
  ASSERT_EQ(list.size(), 15u);
  EXPECT_EQ(list[0], "14");
  EXPECT_EQ(list[1], "NAME|County|1|");
  EXPECT_EQ(list[2], "AREA|AREA|1|");
  EXPECT_EQ(list[6], "FIPS|FIPS|0|");
  const std::vector<std::string> titles = Titles();
  EXPECT_EQ(titles.size(), 13u);
  EXPECT_EQ(titles[0], "County");
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "FIPS"), 0);
  Db().ModeChosen(1);
  EXPECT_EQ(Db().Model().rowCount(), 13);
  EXPECT_EQ(Cell(0, 0), "County");
}

TEST_F(TableWindow, OkRefusesAGridThatDoesNotMatchTheTable) {
  ThreeColumns();
  const std::vector<std::string> before = Table().setGridList;
  Grid().Load(0);
  Grid().HG->item(0, 0)->setText("NAMES");  // the field NAME is no longer named
  EXPECT_FALSE(Grid().OkClicked());
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.back().Text, "Error - table setting.");
  EXPECT_EQ(Table().setGridList, before);
}

TEST_F(TableWindow, JoinAddsColumnsAndClearRestoresTheFieldNames) {
  ThreeColumns();
  const std::string facts =
      WriteTable("facts.dbf", {{"FIPS", 'C', 5}, {"REGION", 'C', 10}}, {{"37001", "Piedmont"}});
  Join(facts, "FIPS", "FIPS");
  ASSERT_EQ(Layers().Layer(0).JoinOk, 1);
  EXPECT_EQ(Titles().back(), "REGION");
  const int alamance = Table().GetFieldNum("REGION");
  bool found = false;
  for (int32_t r = 0; r < Table().GetRecordCount(); ++r)
    if (Trim(Table().RawField(r, 5)) == "37001")
      found = Trim(Table().DisplayValue(r, alamance)) == "Piedmont";
  EXPECT_TRUE(found);
  EXPECT_TRUE(Grid().Button3->isEnabled());

  Grid().ClearJoinClicked();
  EXPECT_EQ(Layers().Layer(0).JoinOk, 0);
  for (size_t i = 1; i < Table().setGridList.size(); ++i) {
    const hde::GridLine line = hde::ParseGridLine(Table().setGridList[i]);
    EXPECT_EQ(line.Name, line.Title);
  }
  EXPECT_EQ(Titles().front(), "AREA");
  EXPECT_FALSE(Grid().Button3->isEnabled());
}

TEST_F(TableWindow, JoinOnKeysOfDifferentTypesAddsEmptyColumnsAndSaysWhy) {
  ThreeColumns();
  const int before = Db().Model().columnCount();
  const std::string facts =
      WriteTable("facts.dbf", {{"KEY", 'N', 5}, {"REGION", 'C', 10}}, {{"37001", "Piedmont"}});
  Join(facts, "FIPS", "KEY");
  EXPECT_EQ(Db().Model().columnCount(), before + 2);
  for (int row : {0, 50}) EXPECT_EQ(Trim(Cell(row, before + 1)), "");
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_NE(dialogs.Log.back().Text.find("differ in type"), std::string::npos);

  // A file without field descriptors offers nothing to join.
  WriteBytes(home / "empty.dbf", std::string(32, '\0'));
  Grid().SetJoinTable((home / "empty.dbf").string());
  EXPECT_FALSE(Grid().CBOpen->isEnabled());
  EXPECT_FALSE(Grid().Button2->isEnabled());

  // A join table that is gone is reported, and the table stays as it was.
  Grid().ClearJoinClicked();
  const int cleared = Db().Model().columnCount();
  Join((home / "gone.dbf").string(), "FIPS", "KEY");
  EXPECT_EQ(Db().Model().columnCount(), cleared);
}

TEST_F(TableWindow, RowActionStartsTheProgramOrSaysTheFileIsMissing) {
  Db().ShowTable(0, 2);
  TShapeGeo& layer = Layers().Layer(0);
  StoreRowAction(layer, {"/usr/bin/viewer", "mailto:", "NAME", "", false, true});
  Db().RowDoubleClicked(3);
  ASSERT_EQ(shell.Runs.size(), 1u);
  const std::string name(Trim(Table().DisplayValue(Table().RecordAt(3), 4)));
  EXPECT_EQ(shell.Runs[0].Arguments, std::vector<std::string>{"mailto:" + name});

  // A start that fails names the error in the caption.
  shell.Result = 2;
  Db().RowDoubleClicked(3);
  EXPECT_EQ(Db().windowTitle().toStdString(), "GeoDatabase:  file not found");

  StoreRowAction(layer, {"/usr/bin/viewer", "/nowhere/", "NAME", ".html", false, true});
  Db().RowDoubleClicked(3);
  EXPECT_EQ(shell.Runs.size(), 2u);
  ASSERT_FALSE(dialogs.Log.empty());
  // Not beside the program: looked up below the project directory, which names it.
  const std::string text = dialogs.Log.back().Text;
  EXPECT_TRUE(text.starts_with("File:" + app->Settings.ProjectDir)) << text;
  EXPECT_TRUE(text.ends_with("/nowhere/" + name + ".html\n not exsits!")) << text;
  EXPECT_TRUE(app->FindWindow<TActionDbf>()->isVisible());
}

TEST_F(TableWindow, FieldValueWithShellCharactersIsOneArgument) {
  const fs::path dir = home / "docs";
  fs::create_directories(dir);
  const std::string value = "-rf; echo $(id) `x` | y";
  WriteBytes(dir / (value + ".txt"), "x");
  TShapeGeo& layer = Layers().Layer(0);
  layer.Dbf = THDEfile::FromBytes(MakeDbf({{"DOC", 'C', 40}}, {{value}}), "docs.dbf");
  app->Settings.ProjectDir.clear();
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  Db().ShowTable(0, 2);
  StoreRowAction(layer, {"viewer", "", "DOC", ".txt", false, true});
  Db().RowDoubleClicked(0);
  fs::current_path(cwd);
  ASSERT_EQ(shell.Runs.size(), 1u);
  EXPECT_EQ(shell.Runs[0].Program, "viewer");
  EXPECT_EQ(shell.Runs[0].Arguments, std::vector<std::string>{"./" + value + ".txt"});
}

TEST_F(TableWindow, FindMovesTheMapOnlyFromTheFullTable) {
  TShapeGeo& layer = Layers().Layer(0);
  StoreRowAction(layer, {"", "", "NAME", "", true, false});
  const double scale = Layers().View.Scale;
  Table().GoTo(5);
  Db().ShowTable(0, 1);
  Db().RowDoubleClicked(0);
  EXPECT_EQ(Layers().View.Scale, scale);
  Db().ModeChosen(2);
  Db().RowDoubleClicked(5);
  EXPECT_GT(Layers().View.Scale, scale);
  EXPECT_EQ(clock.TickMs(), 4 * 150);  // blinked twice
  EXPECT_TRUE(shell.Runs.empty());
}

TEST_F(TableWindow, ActionDialogStoresItsDefinitionInTheLayer) {
  Db().ShowTable(0, 1);
  Db().ActionClicked();
  TActionDbf& dialog = *app->FindWindow<TActionDbf>();
  dialog.Edit1->setText("xdg-open");
  dialog.Edit2->setText("pages/");
  dialog.CBData->setEditText("NAME");
  dialog.Edit3->setText(" .html ");
  dialog.CBFind->setChecked(false);
  dialog.CBRun->setChecked(true);
  EXPECT_EQ(dialog.DefinitionText(), "xdg-open#pages/#NAME#.html#false#true#");
  dialog.OkClicked();
  const TShapeGeo& layer = Layers().Layer(0);
  EXPECT_EQ(layer.ExtProgram, "xdg-open");
  EXPECT_EQ(layer.ExtPath, "pages/");
  EXPECT_EQ(layer.SelectName, "NAME");
  EXPECT_EQ(layer.PageExt, ".html");
  EXPECT_EQ(layer.ExtFlag1, 0);
  EXPECT_EQ(layer.ExtFlag2, 1);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
