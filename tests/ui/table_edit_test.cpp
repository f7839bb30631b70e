// Table printing (layout, the printing window) and the structure editor window.
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "core/base/text.h"
#include "core/settings/captions.h"
#include "qtgui/table_print.h"
#include "ui/table/new_dbf.h"
#include "ui/table/prn_form.h"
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
