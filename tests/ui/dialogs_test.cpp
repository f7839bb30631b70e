// The extent dialog's checks and paste, the layer file dialogs' filters and start
// directories, and the Czech texts of the language menu, the extent dialog and Qt's dialogs.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "core/io/paths.h"
#include "ui/app/caption_apply.h"
#include "ui/app/qt_dialogs.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

// Shows a message through `dialogs` and gives the frame the box had, closing it.
QRect MessageBoxFrame(QtDialogs& dialogs) {
  QRect seen;
  QTimer::singleShot(0, [&seen] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      seen = box->frameGeometry();
      box->close();
    }
  });
  dialogs.Message(MessageKind::Info, "Tervio", "A message of some length to show");
  return seen;
}

// A message box opens centred on the window the user works in (the map window over the
// middle of the screen), not on the small main window in the screen's corner; with no window
// active, on the shown map window; over the main window it stays on the screen.
TEST(DialogPlacement, MessageBoxesOpenCentredOnTheWindowThatRaisedThem) {
  QWidget main, map;
  main.setGeometry(0, 0, 112, 316);
  map.setGeometry(300, 150, 400, 300);
  main.show();
  map.show();
  QtDialogs dialogs;
  dialogs.SetParent(&main);
  map.activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(dialogs.Owner(), &map);
  const QRect overMap = MessageBoxFrame(dialogs);
  ASSERT_FALSE(overMap.isNull());
  EXPECT_LE((overMap.center() - map.frameGeometry().center()).manhattanLength(), 2)
      << overMap.x() << "," << overMap.y();

  // No window active (as at start, while the command line's file opens): the map window.
  {
    // The window that was active goes away.
    QWidget gone;
    gone.show();
    gone.activateWindow();
    QApplication::processEvents();
  }
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  dialogs.SetParent(&main, &map);
  const QRect noneActive = MessageBoxFrame(dialogs);
  EXPECT_LE((noneActive.center() - map.frameGeometry().center()).manhattanLength(), 2);

  map.hide();
  main.activateWindow();
  QApplication::processEvents();
  const QRect overMain = MessageBoxFrame(dialogs);
  ASSERT_FALSE(overMain.isNull());
  EXPECT_GE(overMain.left(), 0);
  EXPECT_GE(overMain.top(), 0);
  EXPECT_LE(std::abs(overMain.center().y() - main.frameGeometry().center().y()), 2);
}

class Dialogs : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Start();
    OpenLayer(TestData("nc.shp"));
  }
  void TearDown() override {
    UseQtTranslations(0);
    ViewerTest::TearDown();
  }
  std::string Edits() {
    TFBounds& d = Extent();
    std::string out;
    for (QLineEdit* e : {d.EXmin, d.EYmin, d.EXmax, d.EYMax}) out += e->text().toStdString() + ";";
    return out;
  }
};

TEST_F(Dialogs, ExtentDialogNamesWhatIsWrongAndLeavesTheMapAsItWas) {
  TFBounds& dialog = Extent();
  const ViewTransform before = Layers().View;
  struct Case {
    int edit;  // 0 left, 1 top, 2 right, 3 bottom
    std::string text;
    std::string english, czech;
  };
  // nc spans about -84.3 .. -75.5 by 33.9 .. 36.6.
  const Case cases[] = {
      {0, "abc", "Left: \"abc\" is not a number.", "Levý okraj: \"abc\" není číslo."},
      {3, "1e400", "Bottom: \"1e400\" is out of range.", "Dolní okraj: \"1e400\" je mimo rozsah."},
      {2, "", "Right: \"\" is not a number.", "Pravý okraj: \"\" není číslo."},
      {2, "-84.5", "Left and right are equal: the width is zero.",
       "Levý a pravý okraj jsou stejné: šířka je nulová."},
      {3, "40", "The bottom edge is above the top edge.", "Dolní okraj je nad horním."},
      {1, "20", "The bottom edge is above the top edge.", "Dolní okraj je nad horním."},
  };
  for (int language : {0, 1}) {
    Main().LanguageChosen(language);
    for (const Case& c : cases) {
      dialog.Fill();
      dialog.EXmin->setText("-84.5");
      dialog.EditFinished(0);
      QLineEdit* edits[] = {dialog.EXmin, dialog.EYmin, dialog.EXmax, dialog.EYMax};
      edits[c.edit]->setText(QString::fromStdString(c.text));
      dialogs.Log.clear();
      EXPECT_FALSE(dialog.OkClicked()) << c.text;
      ASSERT_EQ(dialogs.Log.size(), 1u) << c.text;
      EXPECT_EQ(dialogs.Log[0].Kind, "message");
      EXPECT_EQ(dialogs.Log[0].Text, language == 0 ? c.english : c.czech);
      EXPECT_EQ(FromQ(edits[c.edit]->text()), c.text);  // kept for the user to mend
    }
  }
  // A zero height, said in the first language.
  Main().LanguageChosen(0);
  dialog.Fill();
  dialog.EYMax->setText(dialog.EYmin->text());
  EXPECT_FALSE(dialog.OkClicked());
  EXPECT_EQ(dialogs.Log.back().Text, "Top and bottom are equal: the height is zero.");
  EXPECT_EQ(Layers().View.MapMinX, before.MapMinX);
  EXPECT_EQ(Layers().View.MapMaxY, before.MapMaxY);

  // Right values: accepted, the map takes the new extent.
  dialog.Fill();
  dialog.EXmin->setText("0");
  dialog.EYmin->setText("10");
  dialog.EXmax->setText("20");
  dialog.EYMax->setText("0");
  dialogs.Log.clear();
  EXPECT_TRUE(dialog.OkClicked());
  EXPECT_TRUE(dialogs.Log.empty());
  EXPECT_NEAR(Layers().View.MapMaxY, 10, 1e-6);
}

TEST_F(Dialogs, PasteTakesOnlyTheZoomBoxText) {
  TFBounds& dialog = Extent();
  dialog.Fill();
  const std::string filled = Edits();
  for (const char* text : {"hello world", "", "1|2|3", "1|2|3|x", "1|2|3|4|5", "1|2||3|4",
                           "1 2 3 4", "1|2|3|1e400\r\n"}) {
    clipboard.Text = text;
    dialogs.Log.clear();
    dialog.PasteClicked();
    ASSERT_EQ(dialogs.Log.size(), 1u) << text;
    EXPECT_EQ(dialogs.Log[0].Text,
              "The clipboard holds no extent (four numbers: left, top, right, bottom).");
    EXPECT_EQ(Edits(), filled) << text;
  }
  for (const char* text :
       {"-80|36.5|-78,5|35\r\n", "-80|36.5|-78.5|35|\r\n", "-80|36.5|-78.5|35"}) {
    clipboard.Text = text;
    dialogs.Log.clear();
    dialog.PasteClicked();
    EXPECT_TRUE(dialogs.Log.empty()) << text;
    EXPECT_EQ(Edits(), "-80;36.5;-78.5;35;") << text;
  }
}

TEST_F(Dialogs, ExtentDialogLabelsTheEdgesInBothLanguages) {
  TFBounds& dialog = Extent();
  const auto shown = [&dialog] {
    std::string out = FromQ(dialog.windowTitle()) + ";";
    for (const char* name : {"LLeft", "LTop", "LRight", "LBottom"})
      out += FromQ(dialog.findChild<QLabel*>(name)->text()) + ";";
    out += FromQ(dialog.SpeedButton1->text()) + ";" + FromQ(dialog.BOk->text()) + ";" +
           FromQ(dialog.findChild<QPushButton*>("BCancel")->text());
    return out;
  };
  Main().LanguageChosen(1);
  dialog.ApplyCaptions();
  EXPECT_EQ(shown(), "Hranice;Levý okraj:;Horní okraj:;Pravý okraj:;Dolní okraj:;Vložit;OK;Storno");
  Main().LanguageChosen(0);
  dialog.ApplyCaptions();
  EXPECT_EQ(shown(), "Bounds;Left:;Top:;Right:;Bottom:;Paste;OK;Cancel");
}

TEST_F(Dialogs, LayerDialogsOfferEveryLayerFileFirstAndStartWhereTheLastFileWas) {
  const std::string dataDir = DirectoryOf(TestData("nc.shp"));
  dialogs.Files.push_back(TestData("nc.shp"));
  Main().OpenLayerClicked();
  const FileDialogRequest open = dialogs.Log.back().Request;
  EXPECT_EQ(QtFilterOf(open.Filter).toStdString(),
            "Layer files (*.shp *.tvo *.gpkg *.geojson *.json *.fgb *.kml *.kmz *.gml *.gpx *.tab "
            "*.mif *.csv *.sqlite *.dxf);;Shape file ESRI (*.shp);;Tervio File (*.tvo);;Vector "
            "data (GDAL) (*.gpkg *.geojson *.json *.fgb *.kml *.kmz *.gml *.gpx *.tab *.mif *.csv "
            "*.sqlite *.dxf);;All files (*)");
  dialogs.Files.push_back(std::nullopt);
  Main().AddLayerClicked();
  // Add offers a JPEG picture for under the map as well.
  EXPECT_EQ(dialogs.Log.back().Request.Filter, open.Filter + "|JPEG image|*.jpg");
  EXPECT_EQ(dialogs.Log.back().Request.Directory, dataDir);

  fs::create_directories(home / "out");
  dialogs.Files.push_back((home / "out" / "nc.tvo").string());
  Main().SaveLayerClicked();
  EXPECT_EQ(QtFilterOf(dialogs.Log.back().Request.Filter).toStdString(), "Tervio File (*.tvo)");
  EXPECT_EQ(dialogs.Log.back().Request.Directory, dataDir);  // nothing saved yet
  ASSERT_TRUE(fs::exists(home / "out" / "nc.tvo"));

  // Remembered in the settings file, next to lines the program does not own.
  app->Shutdown();
  std::string ini = ReadFileText(home / "Tervio.ini");
  ini += "[Mine]\r\nkeep=1\r\n";
  app.reset();
  dialogs.Log.clear();
  Start({}, ini);
  dialogs.Files.push_back(std::nullopt);
  Main().AddLayerClicked();
  EXPECT_EQ(dialogs.Log.back().Request.Directory, dataDir);
  OpenLayer(TestData("nc.shp"));
  dialogs.Files.push_back(std::nullopt);
  Main().SaveLayerClicked();
  EXPECT_EQ(dialogs.Log.back().Request.Directory, (home / "out").string() + "/");
  app->Shutdown();
  EXPECT_NE(ReadFileText(home / "Tervio.ini").find("[Mine]\r\nkeep=1\r\n"), std::string::npos);
}

TEST_F(Dialogs, CzechReachesTheLanguageMenuTheLabelEditorAndQtsOwnDialogs) {
  // Qt's translations are where Qt looks for them.
  ASSERT_TRUE(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).exists("qtbase_cs.qm"));
  const auto qt = [](const char* context, const char* text) {
    return QCoreApplication::translate(context, text).toStdString();
  };
  Main().LanguageChosen(1);
  EXPECT_EQ(FromQ(Main().LanguageMenu->title()), "Jazyk");
  EXPECT_EQ(FromQ(Main().EnglishMM->text()), "Angličtina");
  EXPECT_EQ(FromQ(Main().CzechMM->text()), "Čeština");
  EXPECT_EQ(FromQ(Main().DefaultMM->text()), "Výchozí");
  EXPECT_EQ(app->Message("TViewMap", "EditLabelPrompt"), "Upravit:");
  EXPECT_NE(qt("QFileDialog", "Look in:"), "Look in:");
  EXPECT_NE(qt("QPlatformTheme", "Cancel"), "Cancel");

  // Back to English at run time.
  Main().LanguageChosen(0);
  EXPECT_EQ(FromQ(Main().LanguageMenu->title()), "Language");
  EXPECT_EQ(FromQ(Main().CzechMM->text()), "Czech");
  EXPECT_EQ(app->Message("TViewMap", "EditLabelPrompt"), "Edit:");
  EXPECT_EQ(qt("QFileDialog", "Look in:"), "Look in:");
  EXPECT_EQ(qt("QPlatformTheme", "Cancel"), "Cancel");
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
