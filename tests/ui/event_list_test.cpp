#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "ui/events/event_list.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class EventListTest : public ViewerTest {};

TEST_F(EventListTest, BoundedListClearAndSave) {
  Start();
  TListEv& w = *app->FindWindow<TListEv>();
  w.show();
  EXPECT_EQ(w.MaskEdit1->text(), "100");
  w.MaskEdit1->setText("3");
  w.MaxLinesEdited();
  EXPECT_EQ(app->Settings.EventListMaxRows, 3);
  for (const char* line : {"a", "b", "c", "d", "e"}) w.AddLine(line);
  // One line goes per addition, and only once the list holds more than the maximum.
  EXPECT_EQ(w.Memo1->toPlainText(), "b\nc\nd\ne");
  // A list that runs all day keeps no history of the lines it dropped.
  EXPECT_EQ(w.Memo1->document()->availableUndoSteps(), 0);
  w.AddLine("stamp [#yyyy#] ok");
  EXPECT_EQ(w.List().Lines().size(), 4u);
  EXPECT_EQ(w.Memo1->toPlainText().split('\n').last().size(), std::string("stamp 2026 ok").size());

  const fs::path saved = home / "list.txt";
  dialogs.Files.push_back(saved.string());
  w.BitBtn2->click();
  EXPECT_EQ(ReadFileText(saved).substr(0, 6), "c\nd\ne\n");
  dialogs.Files.push_back((home / "no" / "dir" / "list.txt").string());
  w.BitBtn2->click();
  EXPECT_EQ(dialogs.Log.back().Kind, "message");
  EXPECT_NE(dialogs.Log.back().Text.find("The list could not be saved:"), std::string::npos);
  // A line of an event file in Windows-1250 and one of the program's own in UTF-8 are saved
  // in one encoding, UTF-8, as the window shows them.
  w.AddLine("Hasi\xe8i 1250");
  w.AddLine("Hasi\xc4\x8di utf-8");
  dialogs.Files.push_back(saved.string());
  w.BitBtn2->click();
  EXPECT_NE(ReadFileText(saved).find("Hasi\xc4\x8di 1250\nHasi\xc4\x8di utf-8\n"),
            std::string::npos);

  w.BitBtn1->click();
  EXPECT_TRUE(w.List().Lines().empty());
  EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
}

// Both languages name every control; with TERVIO_SHOTS set the window is saved as a PNG in
// that directory for each.
TEST_F(EventListTest, CaptionsInBothLanguages) {
  Start();
  TListEv& w = *app->FindWindow<TListEv>();
  w.resize(420, 260);
  w.show();
  w.ShowFileName("3event.mon");
  for (const char* line : {"[2026-12-13 04:30:00]", "car 12 at  1.50000000000000E+0003",
                           "Not found:/data/events/4event.mon"})
    w.AddLine(line);
  const char* shots = std::getenv("TERVIO_SHOTS");
  for (int language : {0, 1}) {
    app->Settings.LanguageIndex = language;
    app->ApplyCaptions();
    QApplication::processEvents();
    EXPECT_EQ(w.BitBtn1->text(), language == 0 ? "Clear List" : "Smazat seznam");
    EXPECT_EQ(w.LMaxLines->text(), language == 0 ? "Max.Lines:" : QString("Max. řádků:"));
    if (shots)
      w.grab().save(QString(shots) + (language == 0 ? "/event-list-en.png" : "/event-list-cs.png"));
  }
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
