// The "Export " page of the properties dialog: the web package of the map ("Make All").
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "core/base/text.h"
#include "core/io/paths.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/project/gauge.h"
#include "ui/project/project_commands.h"
#include "ui/properties/app_name.h"
#include "ui/properties/propr_dialog.h"
#include "ui/table/action_dbf.h"

namespace tervio {

namespace fs = std::filesystem;

namespace {

// The export page uses the same small creation helpers as the other pages, each one setting the
// object name that caption lookup relies on.
QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setBuddy(buddy);
  return label;
}

QRadioButton* Radio(QWidget* parent, const char* name, const char* text) {
  auto* b = new QRadioButton(text, parent);
  b->setObjectName(name);
  return b;
}

// The configuration file's name as typed, without any folder; "tervapp.cfg" when empty.
std::string ConfigNameOf(const QLineEdit& edit) {
  // Surrounding blanks and any folder part are removed, so "  web/site.cfg " yields "site.cfg". An
  // empty or blank field falls back to the default name.
  const std::string cfg = FileNameOf(Trim(FromQ(edit.text())));
  return cfg.empty() ? "tervapp.cfg" : cfg;
}

}  // namespace

QWidget* TPropr::BuildExportPage() {
  auto* page = new QWidget;
  page->setObjectName("TSExport");
  auto* layout = new QVBoxLayout(page);

  auto* top = new QGridLayout;
  EWPath = DirectoryEdit(page, "EWPath");
  top->addWidget(Caption(page, "LEWPath", "Export directory", EWPath), 0, 0);
  top->addWidget(EWPath, 0, 1, 1, 3);
  layout->addLayout(top);

  GBApplet = new QGroupBox("Applet setting", page);
  GBApplet->setObjectName("GBApplet");
  auto* applet = new QGridLayout(GBApplet);
  EFname = Edit(GBApplet, "EFname");
  Edit2 = Edit(GBApplet, "Edit2");
  // The initial text matches the archive name for the default configuration name. ShowArchiveName
  // keeps the text in line with EFname after that.
  ChBZip = new QCheckBox("tervapp.zip", GBApplet);
  ChBZip->setObjectName("ChBZip");
  applet->addWidget(Caption(GBApplet, "LEFname", "Config fileName:", EFname), 0, 0);
  applet->addWidget(EFname, 0, 1);
  applet->addWidget(ChBZip, 0, 2);
  applet->addWidget(Caption(GBApplet, "LEdit2", "Data path:  AppletURL/", Edit2), 1, 0);
  applet->addWidget(Edit2, 1, 1);
  layout->addWidget(GBApplet);
  // The check box names the archive the configuration file's name gives.
  connect(EFname, &QLineEdit::textChanged, this, [this] { ShowArchiveName(); });

  auto* middle = new QHBoxLayout;
  RGApplet = new QGroupBox("Select applet ", page);
  RGApplet->setObjectName("RGApplet");
  auto* appletLayout = new QVBoxLayout(RGApplet);
  AppletButtons = new QButtonGroup(RGApplet);
  const char* appletNames[] = {"Applet Tervio", "TervioEvent"};
  // The two applet buttons have ids 0 and 1. ExportSettings maps id 1 to the event applet and any
  // other id to the map applet.
  for (int i = 0; i < 2; ++i) {
    QRadioButton* b = Radio(RGApplet, i ? "RGApplet_1" : "RGApplet_0", appletNames[i]);
    AppletButtons->addButton(b, i);
    appletLayout->addWidget(b);
  }
  GBVector = new QGroupBox("Into vector files", page);
  GBVector->setObjectName("GBVector");
  auto* vector = new QVBoxLayout(GBVector);
  // RBClk and RBsOb exclude each other because they share GBVector as parent. RBClk2 and RBSel
  // form a separate pair in GBDbf.
  RBClk = Radio(GBVector, "RBClk", "All geoObjects");
  RBsOb = Radio(GBVector, "RBsOb", "Only selected geoObjects");
  vector->addWidget(RBClk);
  vector->addWidget(RBsOb);
  GBDbf = new QGroupBox("Into database files", page);
  GBDbf->setObjectName("GBDbf");
  auto* dbf = new QVBoxLayout(GBDbf);
  RBClk2 = Radio(GBDbf, "RBClk2", "All database fields ");
  RBSel = Radio(GBDbf, "RBSel", "Only selected fields");
  dbf->addWidget(RBClk2);
  dbf->addWidget(RBSel);
  for (QGroupBox* g : {RGApplet, GBVector, GBDbf}) middle->addWidget(g);
  layout->addLayout(middle);

  auto* bottom = new QGridLayout;
  MaE = Edit(page, "MaE");
  MaE->setMaximumWidth(70);
  bottom->addWidget(Caption(page, "LMaE", "FontSize(plus/minus):", MaE), 0, 0);
  bottom->addWidget(MaE, 0, 1);
  ChBRun = new QCheckBox("Run Applet", page);
  ChBRun->setObjectName("ChBRun");
  bottom->addWidget(ChBRun, 0, 2);
  Button5 = new QPushButton("Rename files", page);
  Button5->setObjectName("Button5");
  Button4 = new QPushButton("Dbf Action...", page);
  Button4->setObjectName("Button4");
  BMakeAll = new QPushButton("Make All", page);
  BMakeAll->setObjectName("BMakeAll");
  bottom->setColumnStretch(3, 1);
  layout->addLayout(bottom);
  auto* actions = new QHBoxLayout;
  actions->addWidget(Button5);
  actions->addWidget(Button4);
  actions->addStretch(1);
  actions->addWidget(BMakeAll);
  layout->addLayout(actions);
  layout->addStretch(1);
  connect(BMakeAll, &QPushButton::clicked, this, [this] { MakeAllClicked(); });
  connect(Button5, &QPushButton::clicked, this, [this] { RenameFilesClicked(); });
  connect(Button4, &QPushButton::clicked, this, [this] { DbfActionClicked(); });
  return page;
}

void TPropr::ShowArchiveName() {
  // With an empty EFname the archive name comes from "tervapp.cfg", the same fallback that
  // ExportSettings uses.
  ChBZip->setText(ToQ(SiblingName(ConfigNameOf(*EFname), "zip")));
}

void TPropr::FillExport() {
  // The export directory, configuration name, data path and font change come from the project's
  // applet line, not from the settings.
  const AppletLineExport v = ReadAppletLineExport(app_.Map.AppletLine);
  EWPath->setText(ToQ(v.ExportDir));
  EFname->setText(ToQ(v.ConfigName));
  Edit2->setText(ToQ(v.DataPath));
  MaE->setText(ToQ(v.FontChange));
  // The defaults apply only while no applet button is checked, which is the first fill. Later
  // opens keep the radio and zip choices made earlier in the session.
  if (!AppletButtons->checkedButton()) {
    AppletButtons->button(0)->setChecked(true);
    RBClk->setChecked(true);
    RBClk2->setChecked(true);
    ChBZip->setChecked(true);
  }
  // The file names of "Rename files" hold while the dialog is open.
  nameRows_.clear();
  const bool layers = app_.Map.LayerCount() > 0;
  // With no layers, Make All, Dbf Action and Rename are all disabled.
  for (QPushButton* b : {BMakeAll, Button4, Button5}) b->setEnabled(layers);
}

WebExportSettings TPropr::ExportSettings() const {
  WebExportSettings s;
  // The typed directory is resolved against DataHome. The applet line below stores the raw text
  // instead.
  s.ExportDir = ResolveExportDir(app_.Settings.DataHome, FromQ(EWPath->text()));
  s.ConfigName = ConfigNameOf(*EFname);
  const std::string data(Trim(FromQ(Edit2->text())));
  // An empty data path becomes "Data", so the folder that MakeAllClicked creates is never the
  // export directory itself.
  s.DataPath = data.empty() ? "Data" : data;
  s.Zip = ChBZip->isChecked();
  s.Applet = AppletButtons->checkedId() == 1 ? AppletKind::Event : AppletKind::Map;
  s.SelectedObjectsOnly = RBsOb->isChecked();
  s.SelectedFieldsOnly = RBSel->isChecked();
  s.FontChange = std::string(Trim(FromQ(MaE->text())));
  s.Captions = AppletCaptions(app_.Message("TPropr", "AppletViewerCaptions"),
                              app_.Message("TPropr", "AppletProjectCaptions"));
  // The three lists are filled in step from the same rows, so entry i of each list belongs to the
  // same renamed layer.
  for (const AppNameRow& row : nameRows_) {
    s.ExportNames.push_back(row.VectorName);
    s.TableNames.push_back(row.TableName);
    s.RowActions.push_back(row.Columns);
  }
  // The event applet takes the event settings of the "Event setting" page as they are.
  s.EventSettings = WithAppletLineExport(
      AppletLineOfSettings(app_.Settings),
      {FromQ(EWPath->text()), s.FontChange, s.ConfigName, FromQ(Edit2->text())});
  s.SelectionName = app_.Project.SelectionName;  // the export names an unnamed one "noName"
  s.CodePage = app_.Project.CodePage;
  return s;
}

bool TPropr::MakeAllClicked() {
  const auto error = [this](const std::string& text) {
    app_.Dialog().Message(MessageKind::Error, "Error", text);
    return false;
  };
  // This check repeats the disabled button, because the method can also be called directly.
  if (app_.Map.LayerCount() == 0) return false;
  const WebExportSettings s = ExportSettings();
  // A data path that would climb out of the export directory is refused before any folder
  // is made for it.
  if (const std::string problem = DataPathProblem(s.DataPath); !problem.empty())
    return error(Text("ExportFailed") + "\n" + problem);
  // The export directory is created first and the data folder beneath it second. Each is created
  // by appending to ExportDir, which assumes ExportDir already ends in a separator.
  for (const std::string& dir : {s.ExportDir, s.ExportDir + NativePath(s.DataPath)}) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The existence check catches the case where create_directories did not fail but the path is a
    // file. The message then reads "it is not a folder" because ec is empty.
    if (!DirectoryExists(dir))
      return error(Text("CreateDirFailed") + " " + dir + "\n" +
                   (ec ? ec.message() : std::string("it is not a folder")));
  }
  // Only the configuration file is checked for an existing copy. Answering No ends the export
  // before anything is written.
  if (FileExists(s.ExportDir + s.ConfigName) &&
      !app_.Dialog().YesNo(s.ConfigName, Text("FileText") + " " + s.ConfigName + " " +
                                             Text("ExistsText") + "\n" + s.ExportDir + "\n" +
                                             Text("ReplaceQuestion")))
    return false;

  WebExportResult result;
  {
    WaitCursor wait;
    // The total is one step per layer plus one for the applet, matching one callback per exported
    // item.
    ProgressScope progress(app_, Text("ExportAppletStep"), app_.Map.LayerCount() + 1);
    const std::string layerStep = Text("ExportLayerStep");
    result =
        ExportWebPackage(app_.Map, s, [&](const std::string& caption, const std::string& item) {
          if (progress.Gauge())
            progress.Gauge()->ShowProgress(
                (caption == "ExportApplet:" ? Text("ExportAppletStep") : layerStep) + " " + item);
          progress.Step();
        });
  }
  switch (result.Fault) {
    case WebExportFault::None:
      break;
    case WebExportFault::NoLayers:
      // No layers ends the export silently, because the layer check above normally stops this case
      // earlier.
      return false;
    case WebExportFault::SourceLayer:
      return error(Text("SourceLayer") + " " + result.Name);
    case WebExportFault::DataPath:
      return error(Text("ExportFailed") + "\n" + result.Reason);
    case WebExportFault::Directory:
      return error(Text("CreateDirFailed") + " " + result.Name + "\n" + result.Reason);
    case WebExportFault::WriteFailed:
      return error(Text("ExportFailed") + "\n" + result.Name + "\n" + result.Reason);
    case WebExportFault::FieldsHidden:
      return error(Text("ExportFailed") + "\n" + Text("AllFieldsHidden") + " " + result.Name);
  }
  // The page's settings go with the project.
  app_.Map.AppletLine = WithAppletLineExport(
      app_.Map.AppletLine,
      {FromQ(EWPath->text()), s.FontChange, s.ConfigName, FromQ(Edit2->text())});

  // The applet's own archive is offered when the installation has it and the folder not.
  const std::string archive = AppletArchiveName(s.Applet);
  // The loop stops at the first home that has the archive, so ProgramDir is consulted only when
  // DataHome lacks it. An archive already present in the export folder is not offered again.
  for (const std::string& home : {app_.Settings.DataHome, app_.Settings.ProgramDir}) {
    const std::string source = WithTrailingSeparator(home) + "Applet/" + archive;
    if (!FileExists(source)) continue;
    if (!FileExists(s.ExportDir + archive) &&
        app_.Dialog().YesNo(archive, Text("CopyAppletQuestion"))) {
      std::error_code ec;
      fs::copy_file(source, s.ExportDir + archive, ec);
      // A failed copy shows an error but does not end the method, which still reports the package
      // and returns true.
      if (ec) error(Text("ExportFailed") + "\n" + s.ExportDir + archive + "\n" + ec.message());
    }
    break;
  }
  // Where the package went: its configuration file, page and archive.
  std::string written =
      "The web package was written to:\n" + result.ConfigPath + "\n" + result.PagePath;
  if (!result.ArchivePath.empty()) written += "\n" + result.ArchivePath;
  std::string title = FromQ(BMakeAll->text());
  // Ampersands are Qt mnemonic markers in the button text and are removed before the text is used
  // as a title.
  std::erase(title, '&');
  app_.Dialog().Message(MessageKind::Info, title, written);
  // The page opens with the desktop's program for it, never through a command line.
  if (ChBRun->isChecked()) app_.Launcher().OpenDocument(result.PagePath);
  return true;
}

void TPropr::RenameFilesClicked() {
  auto* names = app_.FindWindow<TAppName>();
  if (!names) return;
  names->Load(nameRows_);
  // A cancelled name dialog leaves nameRows_ untouched. Only an accepted one replaces the rows
  // used by the next export.
  if (names->exec() == QDialog::Accepted) nameRows_ = names->Rows();
}

void TPropr::DbfActionClicked() {
  // Without a valid current layer the row-action dialog is not opened.
  if (!app_.Map.ValidLayer(app_.Map.CurrentLayer)) return;
  if (auto* dialog = app_.FindWindow<TActionDbf>()) {
    dialog->Load(app_.Map.CurrentLayer);
    dialog->ShowAndRaise();
  }
}

}  // namespace tervio
