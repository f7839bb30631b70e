// The properties dialog: filling from and committing into the settings, the directory
// chooser on double click, the code-page conversion page and its captions.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "qtgui/qt_platform.h"
#include "ui/app/set_dir.h"
#include "ui/properties/propr_dialog.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class Properties : public ViewerTest {
 protected:
  // Each test here calls Start() before using this, and the dialog is looked up among the app's
  // windows instead of being made by the test.
  TPropr& Dialog() { return *app->FindWindow<TPropr>(); }
};

// The dialog copies the settings into its fields on Open, and writes them back only through
// OkClicked.
TEST_F(Properties, PagesCommitIntoTheSettingsOnOkOnly) {
  Start();
  TgF& s = app->Settings;
  // Known starting values, so the filled fields can be checked: the first help program, and a zero
  // file count whose field then shows its default.
  s.HelpProgram = {"viewer", "", ""};
  s.EventFileCount = 0;
  TPropr& d = Dialog();
  d.Open(TPropr::GeneralPage, false);
  EXPECT_EQ(FromQ(d.EProject->text()), s.SavedProjectDir);
  EXPECT_EQ(FromQ(d.EF[0]->text()), "viewer");
  EXPECT_EQ(FromQ(d.E2->text()), "event.mon");
  EXPECT_EQ(FromQ(d.ME2->text()), "10");  // no file count yet: the field's default
  EXPECT_EQ(FromQ(d.ME1->text()), std::to_string(s.EventInterval));

  d.EProject->setText("/data/projects");
  // The fields below exercise the path normalizing on commit: padding, an empty field,
  // backslashes, a doubled separator.
  d.EVector->setText(" /data/vectors/ ");
  d.EData->setText("");
  d.ETemp->setText("\\tmp\\net");
  d.CBIni->setChecked(false);
  d.EF[0]->setText("");
  d.EF[1]->setText("okular");
  d.EP[1]->setText("%/help.pdf");
  d.EF[2]->setText("firefox");
  d.E1->setText("\\\\server\\events\\\\today");
  d.E2->setText("feed.mon");
  d.RB2->setChecked(true);
  d.ChBRep->setChecked(true);
  d.ChBPrj->setChecked(true);
  d.ME2->setText(" 12 ");
  d.ME1->setText("x");  // not a number: the interval stays
  const int32_t interval = s.EventInterval;
  // OkClicked both hides the dialog and commits every page, not just the one shown.
  d.OkClicked();
  EXPECT_FALSE(d.isVisible());
  // A trailing slash is added ("/data/projects" becomes "/data/projects/"), trimmed input keeps
  // its single slash, and an empty path stays empty rather than becoming "/".
  EXPECT_EQ(s.SavedProjectDir, "/data/projects/");
  EXPECT_EQ(s.SavedVectorDir, "/data/vectors/");
  EXPECT_EQ(s.SavedTableDir, "");
  // Backslashes turn into slashes before the trailing slash is added.
  EXPECT_EQ(s.TempDir, "/tmp/net/");
  EXPECT_FALSE(s.UpdateIni);
  EXPECT_EQ(s.HelpProgram, (std::array<std::string, 3>{"", "okular", "firefox"}));
  EXPECT_EQ(s.HelpParameter[1], "%/help.pdf");
  // The leading pair of separators survives while the doubled one inside collapses:
  // `\\server\events\\today` becomes "//server/events/today/".
  EXPECT_EQ(s.EventDir, "//server/events/today/");
  EXPECT_EQ(s.EventFileName, "feed.mon");
  EXPECT_FALSE(s.EventSingleFile);
  EXPECT_TRUE(s.EventRepeat);
  EXPECT_TRUE(s.EventReloadProject);
  // " 12 " is trimmed and parsed, whereas "x" left the interval as it was.
  EXPECT_EQ(s.EventFileCount, 12);
  EXPECT_EQ(s.EventInterval, interval);
  // The help entries follow their program fields.
  EXPECT_FALSE(Main().HelpF1MM->isEnabled());
  // The emptied first program disables its F1 entry, while the two filled ones enable theirs.
  EXPECT_TRUE(Main().HelpCtrlF1MM->isEnabled());
  EXPECT_TRUE(Main().HelpShiftF1MM->isEnabled());

  // Cancel keeps the settings.
  d.Open(TPropr::EventPage, false);
  // Reopening shows the committed, normalized path, not the text that was typed.
  EXPECT_EQ(FromQ(d.EProject->text()), "/data/projects/");
  EXPECT_TRUE(d.RB2->isChecked());
  d.EProject->setText("/elsewhere");
  d.ME1->setText("0");
  d.CancelClicked();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(s.SavedProjectDir, "/data/projects/");
  d.Open(TPropr::EventPage, false);
  // Zero is refused like a non-number, so the earlier interval survives an OK.
  d.ME1->setText("0");  // not a usable interval
  d.OkClicked();
  EXPECT_EQ(s.EventInterval, interval);
}

TEST_F(Properties, DoubleClickOnAPathOpensTheDirectoryChooser) {
  Start();
  fs::create_directories(home / "maps");
  TPropr& d = Dialog();
  d.Open(TPropr::GeneralPage, false);
  d.EVector->setText(ToQ((home / "maps").string()));
  TFSetDir& chooser = *app->FindWindow<TFSetDir>();
  // The zero-delay timer fires inside the event loop that the double click runs for the chooser,
  // since the field is checked right after sendEvent returns; it checks the chooser starts at the
  // field's directory, then picks home.
  QTimer::singleShot(0, &chooser, [&] {
    EXPECT_EQ(chooser.CurrentDirectory(), (home / "maps").string());
    chooser.Edit1->setText(ToQ(home.string()));
    chooser.OkClicked();
  });
  const QPointF at(5, 5);
  // The local point (5, 5) lies inside the field; its global position is derived from it.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, d.EVector->mapToGlobal(at), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(d.EVector, &dbl);
  EXPECT_EQ(FromQ(d.EVector->text()), home.string());
  d.CancelClicked();
}

TEST_F(Properties, ConvertPageConvertsAndReports) {
  Start();
  TPropr& d = Dialog();
  d.Open(TPropr::CzechPage, false);
  EXPECT_EQ(d.Pages->currentWidget()->objectName(), "TSCzech");
  // Windows-1250 to code page 852 is the starting choice.
  EXPECT_EQ(d.SourceRow(), 1);
  EXPECT_EQ(d.TargetRow(), 4);
  const std::string source = (home / "plzen.txt").string();
  // The source holds bytes outside ASCII so that the conversion visibly changes them.
  std::ofstream(source, std::ios::binary) << "Plze\xf2 \xe8";
  // ChooseSourceClicked takes this queued path as the chosen file.
  dialogs.Files.push_back(source);
  d.ChooseSourceClicked();
  EXPECT_EQ(FromQ(d.ESource->text()), source);
  EXPECT_EQ(FromQ(d.Edest->text()), source);  // in place unless another name is given
  // The padded name still writes out.txt, so the destination field is trimmed.
  d.Edest->setText(ToQ(" " + (home / "out.txt").string() + " "));
  d.ConvertClicked();
  EXPECT_EQ(ReadFileText(home / "out.txt"), "Plze\xe5 \x9f");
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.back().Text, "Conversion finished.");

  // The first source entry copies, whatever the target.
  d.SetSourceEntry(0);
  d.SetTargetEntry(2);
  // Entry 0 maps to row 6, so entry indices and row numbers differ.
  EXPECT_EQ(d.SourceRow(), 6);
  d.Edest->setText(d.ESource->text());
  d.ConvertClicked();
  // Converting in place with the copying entry leaves the file byte for byte as written.
  EXPECT_EQ(ReadFileText(source), "Plze\xf2 \xe8");

  d.ESource->setText(ToQ((home / "missing.txt").string()));
  d.ConvertClicked();
  EXPECT_TRUE(dialogs.Log.back().Text.starts_with("Conversion error !!!"));
  // A failed conversion logs an error and creates nothing at the missing path.
  EXPECT_FALSE(fs::exists(home / "missing.txt"));
  d.CancelClicked();
}

TEST_F(Properties, CaptionsInBothLanguagesAndTheMenuEntries) {
  Start();
  TPropr& d = Dialog();
  EXPECT_TRUE(Main().PropertiesMM->isEnabled());
  EXPECT_TRUE(Main().AboutMM->isEnabled());
  // Properties opens the dialog on its "About program..." page.
  QTimer::singleShot(0, &d, [&] {
    EXPECT_EQ(d.Pages->currentWidget()->objectName(), "TSAbout");
    d.CancelClicked();
  });
  // As with the chooser, the queued check runs while the triggered dialog is open, and cancelling
  // it lets the trigger return.
  Main().PropertiesMM->trigger();
  EXPECT_FALSE(d.isVisible());

  d.Open(TPropr::CzechPage, false);
  const auto radio = [&](const char* name) {
    return FromQ(d.findChild<QRadioButton*>(name)->text());
  };
  EXPECT_EQ(FromQ(d.Button2->text()), "Convert");
  EXPECT_EQ(radio("RadioGroup1_1"), "Czech Windows page 1250");
  EXPECT_EQ(FromQ(d.Pages->tabText(TPropr::CzechPage)), "Czech language");
  // Switching the language retranslates the open dialog's buttons, group titles, radio captions
  // and tab texts at once.
  Main().LanguageChosen(1);
  EXPECT_EQ(FromQ(d.Button2->text()), "Proveď");
  EXPECT_EQ(FromQ(d.Button1->text()), "Vyber");
  EXPECT_EQ(FromQ(d.RadioGroup1->title()), "CP program - databáze (zdroj)");
  EXPECT_EQ(radio("RadioGroup1_8"), "Ibm  - bez vsech hacku a carek");
  EXPECT_EQ(radio("RadioGroup2_0"), "čeština Windows page 1250");
  EXPECT_EQ(FromQ(d.Pages->tabText(TPropr::GeneralPage)), "Obecné");
  // Program 2 runs on Ctrl+F1, and its field says so.
  EXPECT_EQ(FromQ(d.findChild<QLabel*>("LF2")->text()), "F1+[ctrl]");
  // An empty source fails with the Czech error text, and a real file then reports the Czech
  // success text.
  d.ESource->setText("");
  d.ConvertClicked();
  EXPECT_TRUE(dialogs.Log.back().Text.starts_with("Chyba konverze !!!"));
  d.ESource->setText(ToQ(TestData("cz_obce.dbf")));
  d.Edest->setText(ToQ((home / "obce.dbf").string()));
  d.ConvertClicked();
  EXPECT_EQ(dialogs.Log.back().Text, "Konverze ukončena.");
  // Back to English, so later tests see English captions.
  Main().LanguageChosen(0);
  EXPECT_EQ(FromQ(d.Button2->text()), "Convert");
  d.CancelClicked();
}

}  // namespace
}  // namespace tervio::testing

// The window tests run through the shared runner instead of calling RUN_ALL_TESTS directly.
int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
