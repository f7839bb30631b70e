/*
 * Builds the tabbed properties dialog and moves values between its controls and the application
 * settings. The constructor assembles five pages in the order of the Page enum, so Open can select
 * a page by its enum value. Open calls Fill and then shows the dialog. OK writes the General and
 * Event fields back into app_.Settings through the helpers below, which trim text and normalise
 * directories, while Cancel writes nothing. Directory fields route double clicks through
 * eventFilter to the directory chooser, and ApplyCaptions relabels radio items by their button ids
 * after the base captions have been applied.
 */
#include "ui/properties/propr_dialog.h"
#include "core/base/numbers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>

#include "core/base/text.h"
#include "core/io/paths.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/set_dir.h"

namespace tervio {

namespace {

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QLineEdit* LineEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

// A directory as the settings keep it: native, with a trailing "/" (empty stays empty).
std::string DirectorySetting(const QLineEdit* edit) {
  // Surrounding blanks are dropped first, so a field holding only spaces is stored as an empty
  // setting rather than as a bare separator.
  const std::string text(Trim(FromQ(edit->text())));
  return text.empty() ? text : WithTrailingSeparator(NativePath(text));
}

// The event directory: doubled separators (a "\\" in a Windows path) become one, except
// at the start of a network path.
std::string EventDirectorySetting(const QLineEdit* edit) {
  std::string dir = DirectorySetting(edit);
  // The search starts at index 1, so a "//" opening the path survives. After each erase the search
  // resumes at the same index, so longer runs shrink one character at a time: "a///b" becomes
  // "a//b" and then "a/b".
  for (size_t at = dir.find("//", 1); at != std::string::npos; at = dir.find("//", at))
    dir.erase(at, 1);
  return dir;
}

// The value of a number field: a whole number of at least 1, else nothing.
bool PositiveNumber(const QLineEdit* edit, int32_t& value) {
  int32_t v = 0;
  // On failure `value` is left as it was, so an empty, non-numeric or zero field keeps the
  // previous setting. For example, "0" parses to 0, fails the v < 1 test and returns false.
  if (!ParseWhole(FromQ(edit->text()), v) || v < 1) return false;
  value = v;
  return true;
}

}  // namespace

TPropr::TPropr(App& app) : ToolDialog(app, "TPropr") {
  setWindowTitle("Properties");
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setObjectName("Pages");
  // The tab order must match the Page enum (General 0 through About 4), because Open passes the
  // enum straight to setCurrentIndex.
  Pages->addTab(BuildGeneralPage(), "General");
  Pages->addTab(BuildCzechPage(), "Czech language");
  Pages->addTab(BuildEventPage(), "Event setting");
  Pages->addTab(BuildExportPage(), "Export ");
  Pages->addTab(BuildAboutPage(), "About program...");
  layout->addWidget(Pages, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BOk = new QPushButton("OK", this);
  BOk->setObjectName("BOk");
  BOk->setDefault(true);
  BCancel = new QPushButton("Cancel", this);
  BCancel->setObjectName("BCancel");
  buttons->addWidget(BOk);
  buttons->addWidget(BCancel);
  layout->addLayout(buttons);
  connect(BOk, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(BCancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
  // The dialog is only built here; the fields stay empty until Open calls Fill.
  resize(560, 460);
}

QLineEdit* TPropr::DirectoryEdit(QWidget* parent, const char* name) {
  QLineEdit* edit = LineEdit(parent, name);
  edit->setToolTip("DblClick - open dialog");
  // Installing the dialog as the filter is what lets eventFilter see double clicks on this field.
  // Only fields made here get that behaviour.
  edit->installEventFilter(this);
  return edit;
}

QWidget* TPropr::BuildGeneralPage() {
  auto* page = new QWidget;
  page->setObjectName("TSGeneral");
  auto* layout = new QVBoxLayout(page);
  auto* paths = new QGridLayout;
  const std::array<std::pair<const char*, const char*>, 4> labels = {
      {{"LProject", "Project path:"},
       {"LVector", "Vector path:"},
       {"LData", "Data table path:"},
       {"LTemp", "Temp directory (NET):"}}};
  EProject = DirectoryEdit(page, "EProject");
  EVector = DirectoryEdit(page, "EVector");
  EData = DirectoryEdit(page, "EData");
  ETemp = DirectoryEdit(page, "ETemp");
  // The labels array and this edits array are matched by index, and index i becomes grid row i.
  const std::array<QLineEdit*, 4> edits = {EProject, EVector, EData, ETemp};
  for (int i = 0; i < 4; ++i) {
    QLabel* label = Label(page, labels[i].first, labels[i].second);
    label->setBuddy(edits[i]);
    paths->addWidget(label, i, 0);
    paths->addWidget(edits[i], i, 1);
  }
  layout->addLayout(paths);

  auto* ini = new QGroupBox(" Save on exit ", page);
  ini->setObjectName("GBIni");
  auto* iniLayout = new QHBoxLayout(ini);
  CBIni = new QCheckBox("Update INI file", ini);
  CBIni->setObjectName("CBIni");
  iniLayout->addWidget(CBIni);
  layout->addWidget(ini);

  auto* help = new QGroupBox(" Redefine HelpKey (e.g.:run program with help file) ", page);
  help->setObjectName("GBHelp");
  auto* grid = new QGridLayout(help);
  grid->addWidget(Label(help, "LProgram", "Run program - path\\name"), 0, 1);
  grid->addWidget(Label(help, "LParameter", "Parameter"), 0, 2);
  // Program 1 runs on F1, program 2 on Ctrl+F1, program 3 on Shift+F1.
  const std::array<const char*, 3> keys = {"F1:", "F1+[Ctrl]:", "F1+[shift]:"};
  const std::array<const char*, 3> keyNames = {"LF1", "LF2", "LF3"};
  for (int i = 0; i < 3; ++i) {
    // Object names run from "EF1" to "EF3" and "EP1" to "EP3", one pair per key row, so array
    // index 0 is the F1 row.
    EF[i] = LineEdit(help, ("EF" + std::to_string(i + 1)).c_str());
    EP[i] = LineEdit(help, ("EP" + std::to_string(i + 1)).c_str());
    QLabel* key = Label(help, keyNames[i], keys[i]);
    key->setBuddy(EF[i]);
    grid->addWidget(key, i + 1, 0);
    grid->addWidget(EF[i], i + 1, 1);
    grid->addWidget(EP[i], i + 1, 2);
  }
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(2, 2);
  layout->addWidget(help);
  layout->addStretch(1);
  return page;
}

QWidget* TPropr::BuildEventPage() {
  auto* page = new QWidget;
  page->setObjectName("TSEvent");
  auto* grid = new QGridLayout(page);
  E1 = DirectoryEdit(page, "E1");
  E2 = LineEdit(page, "E2");
  QLabel* dir = Label(page, "LE1", "EventFile path:");
  dir->setBuddy(E1);
  QLabel* name = Label(page, "LE2", "EventFile name:");
  name->setBuddy(E2);
  grid->addWidget(dir, 0, 0);
  grid->addWidget(E1, 0, 1, 1, 2);
  grid->addWidget(name, 1, 0);
  grid->addWidget(E2, 1, 1, 1, 2);

  // Whole numbers of up to four digits.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(" *[0-9]{0,4} *"), page);
  ME1 = LineEdit(page, "ME1");
  ME2 = LineEdit(page, "ME2");
  // ME1 holds the repeat interval and ME2 the event file count. Both share one validator, which
  // the page owns.
  for (QLineEdit* e : {ME1, ME2}) {
    e->setMaxLength(4);
    e->setValidator(digits);
    e->setMaximumWidth(70);
  }
  auto* process = new QGroupBox("Event Process:", page);
  process->setObjectName("GBProcess");
  auto* p = new QGridLayout(process);
  RB1 = new QRadioButton("Single file", process);
  RB1->setObjectName("RB1");
  RB2 = new QRadioButton("Multiple file", process);
  RB2->setObjectName("RB2");
  QLabel* count = Label(process, "LME2", "EventFile count");
  count->setBuddy(ME2);
  p->addWidget(RB1, 0, 0);
  p->addWidget(RB2, 1, 0);
  p->addWidget(count, 1, 1);
  p->addWidget(ME2, 1, 2);
  p->setColumnStretch(3, 1);
  grid->addWidget(process, 2, 0, 1, 3);

  ChBRep = new QCheckBox("Repeat ", page);
  ChBRep->setObjectName("ChBRep");
  ChBPrj = new QCheckBox("Reload project:", page);
  ChBPrj->setObjectName("ChBPrj");
  grid->addWidget(ChBRep, 3, 0, 1, 3);
  grid->addWidget(ChBPrj, 4, 0, 1, 3);
  QLabel* interval = Label(page, "LME1", "Interval / second:");
  interval->setBuddy(ME1);
  grid->addWidget(interval, 5, 0);
  grid->addWidget(ME1, 5, 1);
  // The generator writes event files by hand into the directory and under the name above.
  BGen = new QPushButton("EventFile Generator...", page);
  BGen->setObjectName("BGen");
  grid->addWidget(BGen, 5, 2, Qt::AlignLeft);
  connect(BGen, &QPushButton::clicked, this, [this] { GeneratorClicked(); });
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(6, 1);
  return page;
}

QWidget* TPropr::BuildAboutPage() {
  auto* page = new QWidget;
  page->setObjectName("TSAbout");
  auto* layout = new QVBoxLayout(page);
  layout->addStretch(1);
  QLabel* product = Label(page, "LProduct", "Tervio");
  QFont big = product->font();
  big.setPointSizeF(big.pointSizeF() * 2.2);
  big.setBold(true);
  product->setFont(big);
  QLabel* kind = Label(page, "LKind", "GIS viewer");
  // The version label starts empty; ApplyCaptions fills it from the settings' version text.
  aboutVersion_ = Label(page, "LVersion", "");
  for (QLabel* l : {product, kind, aboutVersion_}) {
    l->setAlignment(Qt::AlignCenter);
    layout->addWidget(l);
  }
  layout->addStretch(2);
  return page;
}

// --- Showing and committing ---

void TPropr::Open(Page page, bool modal) {
  // Fill runs before the dialog is shown, so every open starts from the stored settings, and edits
  // from an earlier cancelled session are discarded.
  Fill();
  Pages->setCurrentIndex(page);
  if (modal) {
    // exec blocks until OkClicked or CancelClicked ends the dialog with accept or reject.
    exec();
  } else {
    show();
  }
}

void TPropr::Fill() {
  const TgF& s = app_.Settings;
  EProject->setText(ToQ(s.SavedProjectDir));
  EVector->setText(ToQ(s.SavedVectorDir));
  EData->setText(ToQ(s.SavedTableDir));
  ETemp->setText(ToQ(s.TempDir));
  CBIni->setChecked(s.UpdateIni);
  for (int i = 0; i < 3; ++i) {
    EF[i]->setText(ToQ(s.HelpProgram[i]));
    EP[i]->setText(ToQ(s.HelpParameter[i]));
  }
  E1->setText(ToQ(s.EventDir));
  E2->setText(ToQ(s.EventFileName));
  (s.EventSingleFile ? RB1 : RB2)->setChecked(true);
  ChBRep->setChecked(s.EventRepeat);
  ChBPrj->setChecked(s.EventReloadProject);
  // A stored count or interval that is not positive is shown as 10 or 5 respectively, so the
  // fields never open empty or at zero.
  ME2->setText(QString::number(s.EventFileCount > 0 ? s.EventFileCount : 10));
  ME1->setText(QString::number(s.EventInterval > 0 ? s.EventInterval : 5));
  // The export page is filled from the project rather than from the settings.
  FillExport();
}

void TPropr::OkClicked() {
  hide();
  TgF& s = app_.Settings;
  s.SavedProjectDir = DirectorySetting(EProject);
  s.SavedVectorDir = DirectorySetting(EVector);
  s.SavedTableDir = DirectorySetting(EData);
  s.TempDir = DirectorySetting(ETemp);
  s.UpdateIni = CBIni->isChecked();
  for (int i = 0; i < 3; ++i) {
    // Program paths are trimmed. Parameters and the event file name are stored as typed, blanks
    // included.
    s.HelpProgram[i] = std::string(Trim(FromQ(EF[i]->text())));
    s.HelpParameter[i] = FromQ(EP[i]->text());
  }
  // The event directory gets the doubled-separator clean-up, unlike the four General directories.
  s.EventDir = EventDirectorySetting(E1);
  s.EventFileName = FromQ(E2->text());
  s.EventSingleFile = RB1->isChecked();
  s.EventRepeat = ChBRep->isChecked();
  s.EventReloadProject = ChBPrj->isChecked();
  // A bad count or interval keeps the old setting, with no message. Fill then shows that old value
  // again the next time the dialog opens.
  PositiveNumber(ME2, s.EventFileCount);
  PositiveNumber(ME1, s.EventInterval);
  // Action may be null, so the menu refresh is skipped when there is no main action window.
  if (app_.Action) app_.Action->UpdateMenuState();
  accept();
}

void TPropr::GeneratorClicked() {
  if (!app_.OpenEventGenerator) return;
  int32_t count = 0;
  if (RB2->isChecked()) {
    // With "Multiple file" chosen, a count that is blank, non-numeric or not positive gives 0 from
    // toInt and is raised to 1. "Single file" passes 0.
    count = ME2->text().trimmed().toInt();
    if (count <= 0) count = 1;
  }
  // The generator receives the page's current, unsaved field values, so it works on what is typed
  // even if OK is never pressed.
  app_.OpenEventGenerator(EventDirectorySetting(E1), FromQ(E2->text()), count);
}

void TPropr::CancelClicked() {
  hide();
  // Nothing is written to the settings on this path.
  reject();
}

bool TPropr::eventFilter(QObject* watched, QEvent* event) {
  // Only the fields built by DirectoryEdit have this filter, so a double click on any other
  // control never reaches this branch.
  if (event->type() == QEvent::MouseButtonDblClick)
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
      if (auto* chooser = app_.FindWindow<TFSetDir>()) {
        // Returning true consumes the double click, so the line edit does not also select a word.
        // If no TFSetDir window is found, the event falls through to the base class.
        chooser->ChooseFor(edit);
        return true;
      }
  return ToolDialog::eventFilter(watched, event);
}

// --- Captions ---

std::string TPropr::Text(const char* name) const {
  // Messages are looked up in the "TPropr" section of the application's message table.
  return app_.Message("TPropr", name);
}

void TPropr::ApplyCaptions() {
  ToolDialog::ApplyCaptions();
  const CaptionTable& table = app_.Settings.Captions;
  const int language = app_.Language();
  // Item captions are keyed by button id. The code-page groups number their ids from each list's
  // first row, not from the row itself.
  const auto items = [&](QButtonGroup* group, const char* name) {
    for (QAbstractButton* b : group->buttons())
      if (auto text = table.Lookup("TPropr", name, CaptionTarget::Item, language, group->id(b)))
        b->setText(ToQ(*text));
  };
  items(SourceButtons, "RadioGroup1");
  items(TargetButtons, "RadioGroup2");
  items(AppletButtons, "RGApplet");
  // The archive check box names the archive of the configuration file, whatever the table says.
  ShowArchiveName();
  aboutVersion_->setText(ToQ(app_.Settings.VersionText));
}

}  // namespace tervio
