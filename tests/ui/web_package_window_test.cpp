// The web package in the viewer: "Make All" on the Export page writes the package of the
// map, asks before replacing it and opens the page through the desktop; opening the
// configuration file unpacks it into the temporary directory and rebuilds the map, which a
// later project save offers to copy; a hostile package is refused with its entry named.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <zip.h>

#include <cstdio>

#include "demo/demo_town.h"
#include "qtgui/qt_platform.h"
#include "ui/project/project_commands.h"
#include "ui/properties/app_name.h"
#include "ui/properties/propr_dialog.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class WebPackageWindow : public ViewerTest {
 protected:
  TPropr& Dialog() { return *app->FindWindow<TPropr>(); }
  void OpenDemo() {
    DemoReport report;
    ASSERT_TRUE(MakeDemoTown((home / "demo").string(), report)) << report.Error;
    ASSERT_TRUE(OpenProjectFile(*app, (home / "demo/Data/Project/lipova.hgf").string()));
  }
  std::string LastMessage() const {
    return dialogs.Log.empty() ? std::string() : dialogs.Log.back().Text;
  }
};

TEST_F(WebPackageWindow, MakeAllWritesThePackageAndOpensItAgain) {
  Start();
  OpenDemo();
  TPropr& d = Dialog();
  d.Open(TPropr::ExportPage, false);
  EXPECT_EQ(FromQ(d.EWPath->text()), "Applet\\");
  EXPECT_EQ(FromQ(d.EFname->text()), "tervapp.cfg");
  EXPECT_EQ(FromQ(d.ChBZip->text()), "tervapp.zip");
  EXPECT_TRUE(d.ChBZip->isChecked());
  EXPECT_EQ(d.AppletButtons->checkedId(), 0);
  // A relative export directory lies under the program's data home.
  d.EFname->setText("town.cfg");
  EXPECT_EQ(FromQ(d.ChBZip->text()), "town.zip");
  d.ChBRun->setChecked(true);
  ASSERT_TRUE(d.MakeAllClicked()) << LastMessage();
  const fs::path web = home / "Applet";
  for (const char* f : {"town.cfg", "town.htm", "town.log", "town.zip", "Data/ulice.tvo"})
    EXPECT_TRUE(fs::is_regular_file(web / f)) << f;
  // Success is said, with where the package went.
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.back().Kind, "message");
  EXPECT_EQ(dialogs.Log.back().Title, "Make All");
  EXPECT_EQ(LastMessage(), "The web package was written to:\n" + (web / "town.cfg").string() +
                               "\n" + (web / "town.htm").string() + "\n" +
                               (web / "town.zip").string());
  ASSERT_EQ(shell.Runs.size(), 1u);
  EXPECT_EQ(shell.Runs[0].Program, (web / "town.htm").string());
  EXPECT_TRUE(shell.Runs[0].Arguments.empty());
  // The page's settings went into the project's applet settings line.
  EXPECT_NE(app->Map.AppletLine.find("|Applet\\|+12|town.cfg|Data|"), std::string::npos)
      << app->Map.AppletLine;

  // Again: the existing file is named in a Yes/No question; No writes nothing.
  const auto written = fs::last_write_time(web / "town.cfg");
  EXPECT_FALSE(d.MakeAllClicked());
  EXPECT_EQ(dialogs.Log.back().Kind, "yesno");
  EXPECT_NE(LastMessage().find("town.cfg"), std::string::npos);
  EXPECT_EQ(fs::last_write_time(web / "town.cfg"), written);
  d.CancelClicked();

  // Opening the configuration file needs the temporary directory.
  const std::string cfg = (web / "town.cfg").string();
  EXPECT_FALSE(OpenProjectFile(*app, cfg));
  EXPECT_EQ(LastMessage(),
            "Error: Temp directory is not defined.\nSet Temp (properties->General)!");
  app->Settings.TempDir = (home / "temp").string() + "/";
  Layers().CloseAll();
  ASSERT_TRUE(OpenProjectFile(*app, cfg)) << LastMessage();
  EXPECT_EQ(Layers().LayerCount(), 3);
  EXPECT_TRUE(LayersFromTempDir(*app));
  EXPECT_TRUE(fs::is_regular_file(home / "temp/Data/parcely.tvo"));
  EXPECT_TRUE(app->Project.Path.empty());
}

// What an independent zip reader lists of an archive (Python's zipfile module).
std::string ZipListing(const fs::path& archive) {
  std::string out;
  if (FILE* pipe =
          ::popen(("python3 -m zipfile -l '" + archive.string() + "' 2>&1").c_str(), "r")) {
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The map window's applet buttons: SBApl asks where the configuration file goes and writes
// the package there with the Export page's settings; SBAplS writes it again where it went.
TEST_F(WebPackageWindow, MapButtonsWriteThePackage) {
  Start();
  QAction* ask = Map().Commands.Applet;
  QAction* again = Map().Commands.AppletAgain;
  EXPECT_EQ(Map().SBApl->defaultAction(), ask);
  EXPECT_EQ(Map().SBAplS->defaultAction(), again);
  EXPECT_FALSE(Map().SBApl->isEnabled());  // no layer: nothing to export
  EXPECT_FALSE(Map().SBAplS->isEnabled());
  OpenDemo();
  ASSERT_TRUE(Map().SBApl->isEnabled());
  ASSERT_TRUE(Map().SBAplS->isEnabled());

  const fs::path web = home / "web";
  fs::create_directories(web);
  dialogs.Files.push_back((web / "town.cfg").string());
  Map().SBApl->click();
  ASSERT_FALSE(dialogs.Log.empty());
  const auto& asked = dialogs.Log.front();
  EXPECT_EQ(asked.Kind, "save");
  EXPECT_EQ(asked.Title, "Applet configuration");
  EXPECT_EQ(asked.Value, "tervapp.cfg");
  EXPECT_EQ(asked.Text, app->Settings.DataHome);  // "Applet" is not made yet
  EXPECT_EQ(asked.Request.Filter, "Applet configuration|*.cfg");
  EXPECT_EQ(LastMessage(), "The web package was written to:\n" + (web / "town.cfg").string() +
                               "\n" + (web / "town.htm").string() + "\n" +
                               (web / "town.zip").string());
  // The configuration file as text: captions, the archive of the data, one record a layer.
  const std::string cfg = ReadFileText(web / "town.cfg");
  EXPECT_TRUE(cfg.starts_with("ASL#Zoom +|")) << cfg;
  EXPECT_NE(cfg.find("\r\n0#ZIP-TVO#town.zip#Data#\r\n"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("\r\nLAYER#ulice.tvo#ulice.dbf#"), std::string::npos) << cfg;
  EXPECT_NE(ReadFileText(web / "town.htm").find("value = town.cfg>"), std::string::npos);
  // The archive read by another zip reader holds every layer with its table.
  const std::string listing = ZipListing(web / "town.zip");
  for (const char* f : {"Data/ulice.tvo", "Data/ulice.dbf", "Data/parcely.tvo"})
    EXPECT_NE(listing.find(f), std::string::npos) << f << "\n" << listing;

  // SBAplS asks for no file: the package goes where the last one went, replacing it on Yes.
  dialogs.Log.clear();
  fs::remove(web / "town.zip");
  dialogs.Confirms.push_back(true);
  Map().SBAplS->click();
  ASSERT_EQ(dialogs.Log.size(), 2u);
  EXPECT_EQ(dialogs.Log[0].Kind, "yesno");
  EXPECT_NE(dialogs.Log[0].Text.find(web.string()), std::string::npos) << dialogs.Log[0].Text;
  EXPECT_EQ(dialogs.Log[1].Title, "Make All");
  EXPECT_NE(ZipListing(web / "town.zip").find("Data/ulice.tvo"), std::string::npos);

  // In Czech the file dialog says what it saves in Czech.
  Main().LanguageChosen(1);
  dialogs.Log.clear();
  Map().SBApl->click();  // cancelled: nothing is written
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].Title, "Konfigurace appletu");
  EXPECT_EQ(dialogs.Log[0].Text, web.string() + "/");
}

TEST_F(WebPackageWindow, HostilePackageIsRefusedAndTheMapStays) {
  Start();
  OpenDemo();
  app->Settings.TempDir = (home / "temp").string() + "/";
  TPropr& d = Dialog();
  d.Open(TPropr::ExportPage, false);
  d.EWPath->setText(ToQ((home / "web").string()));
  ASSERT_TRUE(d.MakeAllClicked()) << LastMessage();
  d.CancelClicked();
  // The archive is swapped for one whose entry climbs out of the temporary directory.
  int code = 0;
  zip_t* zip = zip_open((home / "web/tervapp.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  static const char kText[] = "x";
  zip_file_add(zip, "../../escaped.txt", zip_source_buffer(zip, kText, 1, 0), ZIP_FL_ENC_RAW);
  ASSERT_EQ(zip_close(zip), 0);
  EXPECT_FALSE(OpenProjectFile(*app, (home / "web/tervapp.cfg").string()));
  EXPECT_NE(LastMessage().find("The web package was refused:"), std::string::npos) << LastMessage();
  EXPECT_NE(LastMessage().find("\"../../escaped.txt\""), std::string::npos) << LastMessage();
  EXPECT_FALSE(fs::exists(home / "escaped.txt"));
  EXPECT_FALSE(fs::exists(home.parent_path() / "escaped.txt"));
  EXPECT_TRUE(!fs::exists(home / "temp") || fs::is_empty(home / "temp"));
  EXPECT_EQ(Layers().LayerCount(), 3);
  EXPECT_FALSE(LayersFromTempDir(*app));

  // In Czech the whole box is Czech, the refused entry's reason included.
  Main().LanguageChosen(1);
  EXPECT_FALSE(OpenProjectFile(*app, (home / "web/tervapp.cfg").string()));
  EXPECT_EQ(dialogs.Log.back().Title, "Chyba");
  EXPECT_EQ(LastMessage(),
            "Chyba: Webový balíček byl odmítnut:\nPoložka balíčku \"../../escaped.txt\" je "
            "odmítnuta: její cesta obsahuje \"..\"");
}

TEST_F(WebPackageWindow, RenameFilesNamesTheExportedFiles) {
  Start();
  OpenDemo();
  TPropr& d = Dialog();
  d.Open(TPropr::ExportPage, false);
  d.EWPath->setText(ToQ((home / "web").string()));
  auto& names = *app->FindWindow<TAppName>();
  QTimer::singleShot(0, &names, [&] {
    ASSERT_EQ(names.SG->rowCount(), 3);
    EXPECT_EQ(FromQ(names.SG->item(0, 0)->text()), "parcely.tvo");
    EXPECT_EQ(FromQ(names.SG->item(0, 1)->text()), "parcely.dbf");
    names.SG->item(0, 0)->setText("plots.shp");
    names.SG->item(0, 1)->setText("owners.dbf");
    names.BOk->click();
  });
  d.RenameFilesClicked();
  ASSERT_TRUE(d.MakeAllClicked()) << LastMessage();
  EXPECT_TRUE(fs::is_regular_file(home / "web/Data/plots.tvo"));
  EXPECT_TRUE(fs::is_regular_file(home / "web/Data/owners.dbf"));
  EXPECT_FALSE(fs::exists(home / "web/Data/parcely.tvo"));
  d.CancelClicked();
}

TEST_F(WebPackageWindow, ConfigurationFileOnTheCommandLine) {
  Start();
  OpenDemo();
  Dialog().Open(TPropr::ExportPage, false);
  Dialog().EWPath->setText(ToQ((home / "web").string()));
  ASSERT_TRUE(Dialog().MakeAllClicked()) << LastMessage();
  Dialog().CancelClicked();
  app.reset();
  Start({(home / "web/tervapp.cfg").string()},
        "[Paths]\r\ntemp=" + (home / "temp").string() + "/\r\n");
  EXPECT_EQ(Layers().LayerCount(), 3) << LastMessage();
  EXPECT_TRUE(LayersFromTempDir(*app));
}

// With TERVIO_SHOTS set, the page is saved as properties-export-en.png / -cs.png there.
TEST_F(WebPackageWindow, ExportPageInBothLanguages) {
  Start();
  TPropr& d = Dialog();
  d.Open(TPropr::ExportPage, false);
  EXPECT_FALSE(d.BMakeAll->isEnabled());  // no map, nothing to export
  d.CancelClicked();
  OpenDemo();
  d.Open(TPropr::ExportPage, false);
  EXPECT_TRUE(d.BMakeAll->isEnabled());
  const char* shots = std::getenv("TERVIO_SHOTS");
  const auto shot = [&](const char* name) {
    if (!shots) return;
    d.layout()->activate();
    d.resize(d.size().expandedTo(d.sizeHint()));
    QApplication::processEvents();
    d.grab().save(QString(shots) + "/" + name);
  };
  EXPECT_EQ(FromQ(d.BMakeAll->text()), "Make All");
  EXPECT_EQ(FromQ(d.AppletButtons->button(1)->text()), "TervioEvent");
  EXPECT_EQ(FromQ(d.ChBRun->text()), "Run Applet");
  shot("properties-export-en.png");
  Main().LanguageChosen(1);
  EXPECT_EQ(FromQ(d.BMakeAll->text()), "Vytvořit vše");
  EXPECT_EQ(FromQ(d.RBsOb->text()), "Jen vybrané geoObjekty");
  EXPECT_EQ(FromQ(d.ChBRun->text()), "Spustit applet");
  EXPECT_EQ(FromQ(d.ChBZip->text()), "tervapp.zip");
  EXPECT_EQ(FromQ(d.Pages->tabText(TPropr::ExportPage)), "Export appletu");
  shot("properties-export-cs.png");
  Main().LanguageChosen(0);
  d.CancelClicked();
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
