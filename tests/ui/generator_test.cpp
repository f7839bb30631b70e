/*
 * Tests of the event file generator window. They cover opening it from the properties dialog with
 * its event settings, writing numbered event files from the mask memo, building the mask from
 * check boxes, the messages for a missing file name or a directory that cannot be made,
 * source-file mode, and captions in both languages. Each test calls Start first and then reaches
 * the one generator window through the fixture.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/eventfile/event_generator.h"
#include "ui/events/generator.h"
#include "ui/properties/propr_dialog.h"
#include "ui/query/query_widgets.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class Generator : public ViewerTest {
 protected:
  TGenerator& Gen() { return *app->FindWindow<TGenerator>(); }
  // The name must match a box's object name; findChild gives null when none matches.
  QCheckBox* Box(const char* name) { return Gen().findChild<QCheckBox*>(name); }
};

TEST_F(Generator, OpensFromThePropertiesWithTheEventSettings) {
  Start();
  TPropr& p = *app->FindWindow<TPropr>();
  p.E1->setText(QString::fromStdString((home / "ev").string() + "/"));
  p.E2->setText("event.mon");
  p.RB2->setChecked(true);
  p.ME2->setText("3");
  // The generator window takes the directory, the file name and the count of 3 set in the dialog.
  p.BGen->click();
  TGenerator& g = Gen();
  EXPECT_TRUE(g.isVisible());
  EXPECT_EQ(g.Edit1->text().toStdString(), (home / "ev").string() + "/");
  EXPECT_EQ(g.PTitle->text(), "0..3 event.mon");
  EXPECT_TRUE(Box("CBLoop")->isEnabled());
  EXPECT_EQ(g.MaskLines(), InitialMask());

  // A count of 3 writes files 0 to 2 with the same text; the 3 in the title is an upper bound that
  // gets no file.
  g.BGenerate->click();
  for (const char* n : {"0event.mon", "1event.mon", "2event.mon"})
    EXPECT_EQ(ReadFileText(home / "ev" / n), ReadFileText(home / "ev" / "0event.mon")) << n;
  EXPECT_FALSE(fs::exists(home / "ev" / "3event.mon"));
  // A successful run shows no dialog; it reports only through the status label.
  EXPECT_TRUE(dialogs.Log.empty());
  EXPECT_TRUE(g.LStatus->text().startsWith("Event files written: 3"));

  // Single-file mode: the loop box is off and grey.
  Box("CBLoop")->setChecked(true);
  // A count of 0 means one file: the loop box is unchecked and disabled even though it was checked
  // just before.
  g.Open((home / "ev").string(), "event.mon", 0);
  EXPECT_EQ(g.PTitle->text(), "event.mon");
  EXPECT_FALSE(Box("CBLoop")->isEnabled());
  EXPECT_FALSE(Box("CBLoop")->isChecked());
  g.BClose->click();
  EXPECT_FALSE(g.isVisible());
}

TEST_F(Generator, MaskFromBoxesAndFaultsAsMessages) {
  Start();
  TGenerator& g = Gen();
  g.Open((home / "ev").string(), "event.mon", 0);
  // Every box off: the section and one empty line.
  g.BMakeMask->click();
  EXPECT_EQ(g.MaskLines(), (std::vector<std::string>{"[Static]", ""}));
  // Each checked box adds its own line, with the empty line staying between the count and the hide
  // entry.
  Box("CBCount")->setChecked(true);
  Box("CBHide")->setChecked(true);
  g.BMakeMask->click();
  EXPECT_EQ(g.MaskLines(),
            (std::vector<std::string>{"[Static]", "eventCount = 1", "", "eHide1 = 1"}));
  // The memo is written as edited.
  g.Memo1->setPlainText("[Static]\neMessage=edited by hand");
  g.BGenerate->click();
  // Memo lines are written with CRLF ends, including the last.
  EXPECT_EQ(ReadFileText(home / "ev" / "event.mon"), "[Static]\r\neMessage=edited by hand\r\n");

  g.Open((home / "ev").string(), "", 0);
  g.BGenerate->click();
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].Text, "Monitor fileName is not defined!");
  // A plain file named "file" is in the way, so the event directory beneath it cannot be made.
  std::ofstream(home / "file") << "x";
  g.Open((home / "file" / "ev").string(), "event.mon", 0);
  g.BGenerate->click();
  ASSERT_EQ(dialogs.Log.size(), 2u);
  EXPECT_EQ(dialogs.Log[1].Text, "Can't create directory: " + (home / "file" / "ev").string());
}

TEST_F(Generator, SourceFileModeAndItsDialog) {
  Start();
  TGenerator& g = Gen();
  g.Open((home / "ev").string(), "event.mon", 0);
  EXPECT_FALSE(g.Edit2->isEnabled());
  g.RadioGroup1->Item(1)->setChecked(true);
  EXPECT_TRUE(g.Edit2->isEnabled());
  EXPECT_EQ(g.Edit3->text(), "#");
  const fs::path source = home / "lines.txt";
  // The second source line, split at the "#" separator, supplies the message and object of
  // 1event.mon.
  std::ofstream(source) << "first#0#1\nsecond#0#2\n";
  dialogs.Files.push_back(source.string());
  g.ChooseSource();
  EXPECT_EQ(g.Edit2->text().toStdString(), source.string());
  g.BGenerate->click();
  // The only logged dialog is the file chooser, so generating raised no message.
  EXPECT_TRUE(dialogs.Log.size() == 1 && dialogs.Log[0].Kind == "open");
  EXPECT_NE(ReadFileText(home / "ev" / "1event.mon").find("eMessage = second"), std::string::npos);
  EXPECT_NE(ReadFileText(home / "ev" / "1event.mon").find("eObject1 = 2"), std::string::npos);
}

TEST_F(Generator, CaptionsInBothLanguages) {
  Start();
  TGenerator& g = Gen();
  g.Open("/data/events/", "event.mon", 5);
  QApplication::processEvents();
  const char* shots = std::getenv("TERVIO_SHOTS");
  for (int language : {0, 1}) {
    app->Settings.LanguageIndex = language;
    app->ApplyCaptions();
    QApplication::processEvents();
    EXPECT_EQ(g.windowTitle(),
              language == 0 ? "EventFile Generator" : QString("Generátor souborů událostí"));
    EXPECT_EQ(g.BGenerate->text(), language == 0 ? "Generate" : "Generovat");
    EXPECT_EQ(Box("CBHide")->text(), language == 0 ? "Hide object" : QString("Skrýt objekt"));
    EXPECT_EQ(Box("CBLoad")->toolTip().isEmpty(), false);
    EXPECT_EQ(g.RadioGroup1->Item(1)->text(),
              language == 0 ? "source file" : QString("zdrojový soubor"));
    // Every box in Boxes has a caption in both languages.
    for (QCheckBox* b : g.Boxes) EXPECT_FALSE(b->text().isEmpty());
    // Screenshots are saved only when TERVIO_SHOTS names a directory.
    if (shots)
      g.grab().save(QString(shots) + (language == 0 ? "/generator-en.png" : "/generator-cs.png"));
  }
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
