// The properties dialog: directories, the settings-file update and the help programs
// ("General"), the conversion of text and dBase files between Czech code pages ("Czech
// language"), the event monitor settings ("Event setting"), the applet export ("Export")
// and "About program...". OK copies the General and Event setting fields into the settings;
// Cancel leaves the settings as they were.
#pragma once

#include <array>
#include <string>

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
};

}  // namespace tervio
