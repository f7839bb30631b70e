// The properties dialog: directories, the settings-file update and the help programs
// ("General"), the conversion of text and dBase files between Czech code pages ("Czech
// language"), the event monitor settings ("Event setting"), the web package of the map
// ("Export ": "Make All") and "About program...". OK copies the General and Event setting
// fields into the settings; Cancel leaves the settings as they were. The export page's
// directory, font size change, configuration name and data path are kept with the project.
#pragma once

#include <array>
#include <string>

#include "core/webexport/web_package.h"
#include "ui/properties/app_name.h"

#include "ui/app/tool_window.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tervio {

class App;

class TPropr : public ToolDialog {
  Q_OBJECT
 public:
  explicit TPropr(App& app);

  enum Page { GeneralPage = 0, CzechPage, EventPage, ExportPage, AboutPage };

  // Fills the pages from the settings and shows the dialog on `page` (modal in the program;
  // `modal` false leaves it open for tests).
  void Open(Page page, bool modal = true);
  // Puts the settings into the General and Event setting fields.
  void Fill();
  // "OK": hides the dialog and copies the General and Event setting fields into the settings;
  // the help entries of the main window follow their program fields.
  void OkClicked();
  // "Cancel": hides the dialog, the settings stay as they were.
  void CancelClicked();
  // Opens the event file generator on the event page's directory, file name and, with
  // "Multiple file" chosen, its file count.
  void GeneratorClicked();

  // "Vyber": chooses the file to convert; an empty converted-file field takes the same name,
  // so the file is converted in place.
  void ChooseSourceClicked();
  // "Proveď": converts the source file into the converted file (the same name converts in
  // place) and says how it ended.
  void ConvertClicked();
  // The code-page rows the two lists select.
  int32_t SourceRow() const;
  int32_t TargetRow() const;
  void SetSourceEntry(int entry);
  void SetTargetEntry(int entry);

  // The export page from the project's applet settings line.
  void FillExport();
  // The export settings the page's controls make (directory made absolute).
  WebExportSettings ExportSettings() const;
  // "Make All": writes the web package of the map; false when nothing was written.
  bool MakeAllClicked();
  // The zip check box's caption: the archive the configuration file's name gives.
  void ShowArchiveName();
  // "Rename files": the export names, table names and row-action columns of the layers.
  void RenameFilesClicked();
  // "Dbf Action...": the row action of the current layer.
  void DbfActionClicked();

  void ApplyCaptions() override;

  QTabWidget* Pages;
  QPushButton *BOk, *BCancel;
  // General.
  QLineEdit *EProject, *EVector, *EData, *ETemp;
  QCheckBox* CBIni;
  std::array<QLineEdit*, 3> EF{}, EP{};
  // Czech language.
  QGroupBox *RadioGroup1, *RadioGroup2;
  QButtonGroup *SourceButtons, *TargetButtons;
  QLineEdit *ESource, *Edest;
  QPushButton *Button1, *Button2;
  // Event setting.
  QLineEdit *E1, *E2, *ME1, *ME2;
  QRadioButton *RB1, *RB2;
  QCheckBox *ChBRep, *ChBPrj;
  QPushButton* BGen;
  // Export.
  QLineEdit *EWPath, *EFname, *Edit2, *MaE;
  QCheckBox *ChBZip, *ChBRun;
  QGroupBox *RGApplet, *GBVector, *GBDbf, *GBApplet;
  QButtonGroup* AppletButtons;
  QRadioButton *RBClk, *RBsOb, *RBClk2, *RBSel;
  QPushButton *Button4, *Button5, *BMakeAll;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildGeneralPage();
  QWidget* BuildCzechPage();
  QWidget* BuildEventPage();
  QWidget* BuildExportPage();
  QWidget* BuildAboutPage();
  // A path field that opens the directory chooser on double click.
  QLineEdit* DirectoryEdit(QWidget* parent, const char* name);
  std::string Text(const char* name) const;

  QLabel* aboutVersion_ = nullptr;
  std::vector<AppNameRow> nameRows_;  // the "Define FileNames..." grid as last confirmed
};

}  // namespace tervio
