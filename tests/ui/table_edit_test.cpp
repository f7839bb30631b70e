// Table printing (layout, the printing window) and the structure editor window.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "../core/dbf_builder.h"
#include "core/base/text.h"
#include "core/captions/captions.h"
#include "core/geometry/shape_geo.h"
#include "qtgui/table_print.h"
#include "ui/tableforms/new_dbf.h"
#include "ui/tableforms/prn_form.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

// Records what a printout places, page by page.
struct RecordingSink : TablePrintSink {
  struct Text {
    int32_t Page, X, Y;
    bool Right, Bold;
    std::string Value;
  };
  void Place(int32_t x, int32_t y, bool right, bool bold, const std::string& text) override {
    Texts.push_back({Page, x, y, right, bold, text});
  }
  void NewPage() override { ++Page; }
  int32_t Page = 1;
  std::vector<Text> Texts;
};

GridContent TwoColumns(int rows) {
  GridContent g{{"RcNo", "NAME"}, {105, 60}, {}, {1, 0}};
  for (int r = 0; r < rows; ++r) g.Rows.push_back({std::to_string(r + 1), "n" + std::to_string(r)});
  return g;
}

TEST(TablePrintLayout, TitleRowOnlyGivesOnePage) {
  RecordingSink sink;
  EXPECT_EQ(LayOutTablePrint(TwoColumns(0), "T", 5, 250, sink), 1);
  ASSERT_EQ(sink.Texts.size(), 4u);  // title, two column titles, page number
  EXPECT_EQ(sink.Texts[0].Value, "T");
  EXPECT_TRUE(sink.Texts[0].Bold && sink.Texts[1].Bold);
  EXPECT_EQ(sink.Texts[0].X, 20);
  EXPECT_EQ(sink.Texts[0].Y, 20);
  // A 105-pixel column is 35 units wide: right-aligned texts end there, the next begins.
  EXPECT_EQ(PrintColumnWidth(105), 35);
  EXPECT_TRUE(sink.Texts[1].Right);
  EXPECT_EQ(sink.Texts[1].X, 35);
  EXPECT_EQ(sink.Texts[2].X, 35);
  EXPECT_EQ(sink.Texts[3].Value, "1");
  EXPECT_EQ(sink.Texts[3].X, 100);
  EXPECT_EQ(sink.Texts[3].Y, 250);
}

TEST(TablePrintLayout, RowsFillAPageWhileTheyFit) {
  RecordingSink sink;
  EXPECT_EQ(LayOutTablePrint(TwoColumns(50), "T", 5, 250, sink), 2);
  int32_t lastY = 0, firstOnPage2 = -1;
  for (const auto& t : sink.Texts) {
    if (t.Bold || t.X != 35 || t.Value == "T") continue;
    if (t.Page == 1) lastY = std::max(lastY, t.Y);
    if (t.Page == 2 && firstOnPage2 < 0) firstOnPage2 = std::stoi(t.Value);
  }
  EXPECT_EQ(lastY, 245);        // rows from y = 30 to 245: 44 rows
  EXPECT_EQ(firstOnPage2, 45);  // then the head again and row 45
  int heads = 0;
  for (const auto& t : sink.Texts) heads += t.Value == "T" ? 1 : 0;
  EXPECT_EQ(heads, 2);
}

// Columns are as wide as their titles and values with a gap between them; columns beyond the
// page width continue on the following pages with the record number, and each page's head
// says which columns it holds. Every value is placed, without its padding blanks.
TEST(TablePrintLayout, ColumnsFitTheirValuesAndContinueOnFollowingPages) {
  GridContent g{{"RcNo", "NAME", "OBYV", "AKTUAL"}, {35, 210, 63, 56}, {}, {1, 0, 1, 0}};
  g.Rows = {{"    1 ", "Praha                ", "  1357326", "01.01.2024"},
            {"    2 ", "Brno", "   396778", "08.02.2024"}};
  PrintFit fit;
  fit.TextWidth = [](const std::string& t, bool) { return 2 * static_cast<int32_t>(t.size()); };
  fit.PageWidth = 1000;
  auto at = [](const RecordingSink& sink, const std::string& value) {
    for (const auto& t : sink.Texts)
      if (t.Value == value) return t;
    ADD_FAILURE() << value << " not placed";
    return RecordingSink::Text{};
  };
  RecordingSink wide;
  EXPECT_EQ(LayOutTablePrint(g, "T", 5, 250, wide, fit), 1);
  // RcNo 8 units (its title), NAME from 12 (10: "Praha"), OBYV from 26 (14: "1357326") ending
  // at 40, AKTUAL from 44: a gap of 4 after the number.
  EXPECT_EQ(at(wide, "Praha").X, 12);
  EXPECT_EQ(at(wide, "1357326").X, 40);
  EXPECT_TRUE(at(wide, "1357326").Right);
  EXPECT_EQ(at(wide, "01.01.2024").X, 44);
  EXPECT_EQ(at(wide, "T").Value, "T");

  RecordingSink narrow;
  fit.PageWidth = 40;
  EXPECT_EQ(LayOutTablePrint(g, "T", 5, 250, narrow, fit), 2);
  EXPECT_EQ(at(narrow, "T   (columns 1-2 of 3)").Page, 1);
  EXPECT_EQ(at(narrow, "T   (columns 3-3 of 3)").Page, 2);
  EXPECT_EQ(at(narrow, "01.01.2024").Page, 2);
  EXPECT_EQ(at(narrow, "01.01.2024").X, 12);
  for (const auto& row : g.Rows)
    for (const std::string& cell : row) EXPECT_GE(at(narrow, std::string(Trim(cell))).Page, 1);
  int rcnoOnPage2 = 0;
  for (const auto& t : narrow.Texts) rcnoOnPage2 += t.Page == 2 && t.Value == "1" ? 1 : 0;
  EXPECT_EQ(rcnoOnPage2, 1);
}

class TableWindows : public ViewerTest {
 protected:
  TPrnForm& Print() { return *app->FindWindow<TPrnForm>(); }
  TFNewDbf& Editor() { return *app->FindWindow<TFNewDbf>(); }
};

TEST_F(TableWindows, PrintWindowPrintsToPdf) {
  Start();
  ASSERT_TRUE(app->PrintTable);
  app->PrintTable(TwoColumns(120), "GeoDatabase: x");
  EXPECT_TRUE(Print().isVisible());
  EXPECT_EQ(Print().ETit->text(), "GeoDatabase: x");
  dialogs.Fonts.push_back(Font{"DejaVu Serif", 12});
  Print().FontClicked();
  EXPECT_EQ(Print().ETit->font().pointSize(), 12);
  const std::string pdf = (home / "out.pdf").string();
  Print().Printer().setOutputFormat(QPrinter::PdfFormat);
  Print().Printer().setOutputFileName(QString::fromStdString(pdf));
  EXPECT_TRUE(Print().PrintClicked());
  EXPECT_FALSE(Print().isVisible());
  EXPECT_EQ(Print().TheGauge->value(), 100);
  EXPECT_GT(fs::file_size(pdf), 1000u);
}

TEST_F(TableWindows, StructureEditorEditsAndSaves) {
  Start();
  const std::string shp = CopyLayer("nc", home / "data", "nc");
  OpenLayer(shp);
  int reloaded = -1;
  app->TableReloaded = [&](int32_t layer) { reloaded = layer; };
  ASSERT_TRUE(app->EditTableStructure);
  app->EditTableStructure(0, 2);
  TFNewDbf& e = Editor();
  ASSERT_TRUE(e.isVisible());
  EXPECT_EQ(e.SG->columnCount(), 15);
  EXPECT_EQ(e.SG->rowCount(), 100);
  EXPECT_EQ(e.SG->currentRow(), 2);
  EXPECT_FALSE(e.Button2->isEnabled());

  // Column 5 is NAME (Char 80): the boxes show it.
  e.SG->setCurrentCell(0, 5);
  e.CellClicked(0, 5);
  EXPECT_EQ(e.EName->text(), "NAME");
  EXPECT_EQ(e.CBType->currentIndex(), kTypeChar);
  EXPECT_TRUE(e.ELen->isEnabled());
  EXPECT_TRUE(e.Button2->isEnabled());
  e.ELen->setText("200");
  e.LengthExit();
  EXPECT_EQ(e.ELen->text(), "127");
  e.EName->setText("Name-1");
  e.NameEdited("Name-1");
  EXPECT_EQ(e.EName->text(), "Name_1");
  // Typing in a numeric cell: a letter gives "0".
  EXPECT_EQ(e.CellKeyReleased(0, 1, Qt::Key_X, "x", "0.1x"), "0");

  // An incomplete new field is refused with a message.
  e.EName->clear();
  e.NewClicked();
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.back().Text, "Error - fielDefinition is not complete!");
  EXPECT_EQ(e.Working().FieldCount(), 14);

  // A new Char field with a value typed into row 1, then Ok.
  e.EName->setText("NOTE");
  e.CBType->setCurrentIndex(kTypeChar);
  e.TypeChanged(kTypeChar);
  e.ELen->setText("10");
  e.NewClicked();
  ASSERT_EQ(e.Working().FieldCount(), 15);
  e.SG->item(0, 15)->setText("hello");
  ASSERT_TRUE(e.OkClicked());
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(reloaded, 0);
  const THDEfile& table = *Layers().Layer(0).Dbf;
  ASSERT_EQ(table.GetFieldCount(), 15);
  EXPECT_EQ(table.GetFieldName(14), "NOTE");
  THDEfile back((home / "data" / "nc.dbf").string());
  ASSERT_EQ(back.GetFieldCount(), 15);
  EXPECT_EQ(Trim(back.DisplayValue(0, 14)), "hello");
  EXPECT_EQ(Trim(back.DisplayValue(0, 4)), "Ashe");
}

// On nc with a join: the editor holds the layer's own 14 fields, a rename keeps every
// value, a narrower numeric field keeps its whole numbers, a rounding conversion asks first,
// and Ok writes the own fields and makes the join again. Every column fits its title and its
// values (the record number of row 100 too).
TEST_F(TableWindows, StructureEditorKeepsValuesAndLeavesJoinsOut) {
  Start();
  const std::string shp = CopyLayer("nc", home / "data", "nc");
  OpenLayer(shp);
  const fs::path rates = home / "rates.dbf";
  WriteBytes(rates, MakeDbf({{"FIPS", 'C', 5}, {"NAME", 'C', 8}}, {{"37009", "joined"}}));
  TShapeGeo& layer = Layers().Layer(0);
  ASSERT_TRUE(layer.Join(rates.string(), "FIPS", "FIPS"));
  ASSERT_EQ(layer.Dbf->GetFieldCount(), 16);
  app->EditTableStructure(0, -1);
  TFNewDbf& e = Editor();
  ASSERT_EQ(e.SG->columnCount(), 15);
  ASSERT_EQ(e.SG->rowCount(), 100);
  for (int c = 0; c < e.SG->columnCount(); ++c) {
    const QString title = e.SG->horizontalHeaderItem(c)->text();
    EXPECT_GE(e.SG->columnWidth(c),
              e.SG->horizontalHeader()->fontMetrics().horizontalAdvance(title))
        << title.toStdString();
  }
  EXPECT_EQ(e.SG->item(99, 0)->text(), "100");
  EXPECT_GT(e.SG->columnWidth(0), e.SG->fontMetrics().horizontalAdvance("100") + 4);
  EXPECT_GT(e.SG->columnWidth(7), e.SG->fontMetrics().horizontalAdvance("37009.000000000000000"));

  // The grid row of record 0 (Ashe): rows follow the table's view.
  const std::vector<int32_t>& records = e.Working().Records;
  const int ashe = static_cast<int>(std::find(records.begin(), records.end(), 0) - records.begin());
  auto modify = [&](int column, const QString& name, int type, const QString& length) {
    e.SG->setCurrentCell(0, column);
    e.CellClicked(0, column);
    if (!name.isEmpty()) e.EName->setText(name);
    if (type != e.CBType->currentIndex() || type == kTypeDecimal) {
      e.CBType->setCurrentIndex(type);
      e.TypeChanged(type);
    }
    if (!length.isEmpty()) e.ELen->setText(length);
    e.ModifyClicked();
  };
  // AREA (N 24.15) renamed only: the values stay.
  e.SG->setCurrentCell(0, 1);
  e.CellClicked(0, 1);
  e.EName->setText("AREA2");
  e.ModifyClicked();
  EXPECT_EQ(e.SG->item(ashe, 1)->text(), "0.114000000000000");
  // FIPSNO to a 10-digit whole number: 37009, not 0.
  modify(7, "", kTypeDecimal, "10");
  EXPECT_EQ(e.SG->item(ashe, 7)->text(), "37009");
  EXPECT_EQ(e.Working().Fields[6].Length(), 10);
  // AREA to whole numbers would round every value: asked, and No keeps them.
  const size_t asked = dialogs.Log.size();
  modify(1, "", kTypeDecimal, "10");
  ASSERT_EQ(dialogs.Log.size(), asked + 1);
  EXPECT_EQ(dialogs.Log.back().Kind, "yesno");
  EXPECT_NE(dialogs.Log.back().Text.find("100"), std::string::npos);
  EXPECT_EQ(e.SG->item(ashe, 1)->text(), "0.114000000000000");
  // A name another field has is refused.
  modify(5, "fips", kTypeChar, "");
  EXPECT_EQ(dialogs.Log.back().Text, "Another field already has this name: fips");
  EXPECT_EQ(e.Working().Fields[4].Name(), "NAME");

  ASSERT_TRUE(e.OkClicked());
  const std::string dbf = (home / "data" / "nc.dbf").string();
  THDEfile back(dbf);
  ASSERT_EQ(back.GetFieldCount(), 14);
  EXPECT_EQ(back.GetFieldName(0), "AREA2");
  EXPECT_EQ(Trim(back.DisplayValue(0, 0)), "0.114000000000000");
  EXPECT_EQ(Trim(back.DisplayValue(0, 6)), "37009");
  // The layer has its join again.
  EXPECT_EQ(Layers().Layer(0).Dbf->GetFieldCount(), 16);
  EXPECT_EQ(Layers().Layer(0).Names.size(), 1u);
}

TEST_F(TableWindows, CaptionsInBothLanguages) {
  Start();
  for (int language : {0, 1}) {
    app->Settings.LanguageIndex = language;
    for (const char* window : {"TPrnForm", "TFNewDbf"}) {
      for (const ResolvedCaption& rc : app->Settings.Captions.ResolveWindow(window, language))
        EXPECT_FALSE(rc.Text.empty()) << window << " " << rc.Binding->Control;
    }
  }
  app->Settings.LanguageIndex = 1;
  Editor().ApplyCaptions();
  Print().ApplyCaptions();
  EXPECT_EQ(Editor().CBType->itemText(0), "Znaky");
  EXPECT_EQ(Editor().Button0->text(), "Změnit položku");
  EXPECT_EQ(Print().SBPrint->text(), "Tisk");
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
