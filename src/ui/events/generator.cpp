/*
 * Builds the window that writes event files from a mask: key check boxes, a mask text box, a
 * choice between the mask alone and a source file, and the action buttons. Make mask turns the
 * ticked, enabled boxes into mask lines. Generate passes the directory, file name, series count
 * and mask to the core generator, adding the source file and separator in source mode, and then
 * reports the result. Open is reached through the app's OpenEventGenerator callback, which the
 * constructor installs. It sets the directory, file name and count that Generate and the title
 * use.
 */
#include "ui/events/generator.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/base/text.h"
#include "core/eventfile/event_generator.h"
#include "core/io/paths.h"
#include "core/platform/dialogs.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/set_dir.h"
#include "ui/query/query_widgets.h"

namespace tervio {

namespace {
// This name serves both as the window's name and as the message section that Text looks up.
constexpr const char* kWindow = "TGenerator";

// The boxes of one group in columns of at most `rows`.
QGroupBox* BoxGroup(QWidget* parent, const char* name, const char* title, size_t from, size_t to,
                    int rows, std::vector<QCheckBox*>& boxes) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(name);
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setVerticalSpacing(0);
  // Boxes are appended in MaskBoxes() order, so each box's index in `boxes` equals its MaskBoxes()
  // index as long as the groups are built in ascending, adjoining ranges.
  for (size_t i = from; i < to; ++i) {
    const MaskBox& b = MaskBoxes()[i];
    auto* box = new QCheckBox(ToQ(std::string(b.Caption)), group);
    box->setObjectName(ToQ(std::string(b.Name)));
    const int k = static_cast<int>(i - from);
    // The grid fills column by column: with rows 6, box k 7 sits in row 1, column 1.
    grid->addWidget(box, k % rows, k / rows);
    boxes.push_back(box);
  }
  return group;
}
}  // namespace

TGenerator::TGenerator(App& app) : ToolWindow(app, kWindow) {
  setWindowTitle("EventFile Generator");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  PTitle = new QLabel(this);
  PTitle->setObjectName("PTitle");
  PTitle->setFrameShape(QFrame::Panel);
  PTitle->setFrameShadow(QFrame::Sunken);
  PTitle->setAlignment(Qt::AlignCenter);
  QFont bold = PTitle->font();
  bold.setBold(true);
  PTitle->setFont(bold);
  layout->addWidget(PTitle);

  auto* dest = new QHBoxLayout;
  LDest = new QLabel("Path (destination):", this);
  LDest->setObjectName("LDest");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  // eventFilter catches double clicks in this box, and in the source box below, to open a chooser.
  Edit1->installEventFilter(this);
  LDest->setBuddy(Edit1);
  dest->addWidget(LDest);
  dest->addWidget(Edit1, 1);
  layout->addLayout(dest);

  auto* middle = new QHBoxLayout;
  auto* boxes = new QVBoxLayout;
  boxes->setSpacing(2);
  // The file group must be built before the event group so that indexes in Boxes line up with
  // MaskBoxes(), which MakeMask and kLoopBox rely on.
  GBFile = BoxGroup(this, "GBFile", "File keys", 0, kFileKeyBoxes, 6, Boxes);
  GBEvent = BoxGroup(this, "GBEvent", "Event keys", kFileKeyBoxes, MaskBoxes().size(), 10, Boxes);
  boxes->addWidget(GBFile);
  boxes->addWidget(GBEvent);
  boxes->addStretch(1);
  middle->addLayout(boxes);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono = Memo1->font();
  mono.setFamily("Monospace");
  mono.setStyleHint(QFont::TypeWriter);
  Memo1->setFont(mono);
  middle->addWidget(Memo1, 1);
  layout->addLayout(middle, 1);

  RadioGroup1 = new RadioGroup("Mask file", {"edit mask file", "source file"}, true, this);
  RadioGroup1->setObjectName("RadioGroup1");
  layout->addWidget(RadioGroup1);

  auto* source = new QHBoxLayout;
  LSource = new QLabel("Source file:", this);
  LSource->setObjectName("LSource");
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName("Edit2");
  Edit2->installEventFilter(this);
  LSource->setBuddy(Edit2);
  LSeparator = new QLabel("Separator:", this);
  LSeparator->setObjectName("LSeparator");
  Edit3 = new QLineEdit("#", this);
  Edit3->setObjectName("Edit3");
  Edit3->setFixedWidth(Edit3->fontMetrics().horizontalAdvance("MMMM") + 12);
  LSeparator->setBuddy(Edit3);
  source->addWidget(LSource);
  source->addWidget(Edit2, 1);
  source->addWidget(LSeparator);
  source->addWidget(Edit3);
  layout->addLayout(source);

  auto* buttons = new QHBoxLayout;
  LStatus = new QLabel(this);
  LStatus->setObjectName("LStatus");
  LStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  BMakeMask = new QPushButton("Make mask file", this);
  BMakeMask->setObjectName("BMakeMask");
  BGenerate = new QPushButton("Generate", this);
  BGenerate->setObjectName("BGenerate");
  BClose = new QPushButton("Close", this);
  BClose->setObjectName("BClose");
  buttons->addWidget(LStatus, 1);
  buttons->addWidget(BMakeMask);
  buttons->addWidget(BGenerate);
  buttons->addWidget(BClose);
  layout->addLayout(buttons);

  connect(BMakeMask, &QPushButton::clicked, this, [this] { MakeMaskClicked(); });
  connect(BGenerate, &QPushButton::clicked, this, [this] { GenerateClicked(); });
  // Close and Escape only hide the window, so its fields keep their contents until the next Open.
  connect(BClose, &QPushButton::clicked, this, [this] { hide(); });
  connect(RadioGroup1, &RadioGroup::ItemChosen, this, [this] { SourceModeChanged(); });
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, [this] { hide(); });

  // The controls get their first state before any Open: count_ is still 0, so the loop box starts
  // disabled.
  SetMask(InitialMask());
  SourceModeChanged();
  ShowTitle();
  // The callback captures this window, and other code opens the generator through it with a
  // directory, name and count.
  app.OpenEventGenerator = [this](const std::string& dir, const std::string& name, int32_t count) {
    Open(dir, name, count);
  };
  resize(760, 560);
}

void TGenerator::Open(const std::string& dir, const std::string& name, int32_t count) {
  Edit1->setText(ToQ(dir));
  fileName_ = name;
  // A zero or negative count means a single file, not a numbered series.
  count_ = count > 0 ? count : 0;
  LStatus->clear();
  ShowTitle();
  ShowAndRaise();
}

void TGenerator::ShowTitle() {
  const bool series = count_ > 0;
  // For example, count 5 and name "ev" show "0..5 ev", while count 0 shows just the name.
  PTitle->setText(series ? QString("0..%1 %2").arg(count_).arg(ToQ(fileName_)) : ToQ(fileName_));
  // Only a numbered series has a next file to loop to.
  Boxes[kLoopBox]->setEnabled(series);
  // Unticking the disabled box as well means it does not look ticked for a single file.
  if (!series) Boxes[kLoopBox]->setChecked(false);
}

void TGenerator::SourceModeChanged() {
  // Item 1 is the source-file mode, and only in that mode do the source path and separator take
  // input.
  const bool source = RadioGroup1->ItemIndex() == 1;
  for (QWidget* w : {static_cast<QWidget*>(LSource), static_cast<QWidget*>(Edit2),
                     static_cast<QWidget*>(LSeparator), static_cast<QWidget*>(Edit3)})
    w->setEnabled(source);
}

void TGenerator::SetMask(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << ToQ(line);
  Memo1->setPlainText(text.join('\n'));
}

std::vector<std::string> TGenerator::MaskLines() const {
  std::vector<std::string> lines;
  // Splitting on '\n' keeps blank lines, including a trailing one, as empty strings.
  for (const QString& line : Memo1->toPlainText().split('\n')) lines.push_back(FromQ(line));
  return lines;
}

void TGenerator::MakeMaskClicked() {
  std::vector<bool> ticked;
  // A disabled box counts as unticked, so the loop key never enters a mask for a single file.
  for (const QCheckBox* box : Boxes) ticked.push_back(box->isChecked() && box->isEnabled());
  SetMask(MakeMask(ticked));
}

std::string TGenerator::Text(const char* name) const {
  return app_.Message(kWindow, name);
}

void TGenerator::GenerateClicked() {
  GenerateRequest r;
  r.Dir = FromQ(Edit1->text());
  r.DataEventsDir = app_.Settings.DataEventsDir;
  r.FileName = fileName_;
  r.Count = count_;
  const std::vector<std::string> mask = MaskLines();
  // Source mode passes the source path with surrounding spaces trimmed, and the separator exactly
  // as typed (it starts as "#").
  if (RadioGroup1->ItemIndex() == 1)
    Report(
        GenerateFromSource(r, mask, std::string(Trim(FromQ(Edit2->text()))), FromQ(Edit3->text())));
  else
    Report(GenerateEventFiles(r, mask));
}

void TGenerator::Report(const GenerateResult& result) {
  const std::string title = FromQ(windowTitle());
  std::string text;
  switch (result.Fault) {
    // Success only updates the status line, with the full path in its tooltip, and shows no
    // dialog.
    case GenerateFault::None:
      LStatus->setText(ToQ(Text("Written") + " " + std::to_string(result.Written) + "  " +
                           FileNameOf(result.Path)));
      LStatus->setToolTip(ToQ(result.Path));
      return;
    case GenerateFault::NoFileName:
      text = Text("NoFileName");
      break;
    case GenerateFault::CantCreateDir:
      text = Text("CantCreateDir") + " " + result.Path;
      break;
    case GenerateFault::CantWrite:
      text = Text("CantWrite") + " " + result.Path + "\n" + result.Reason;
      break;
    case GenerateFault::SourceUnreadable:
      text = Text("CantReadSource") + " " + result.Path + "\n" + result.Reason;
      break;
    case GenerateFault::SourceEmpty:
      text = Text("SourceEmpty") + " " + result.Path;
      break;
  }
  // After a fault the status shows how many files were written before it, or nothing when none
  // were.
  LStatus->setText(result.Written > 0 ? ToQ(Text("Written") + " " + std::to_string(result.Written))
                                      : QString());
  app_.Dialog().Message(MessageKind::Error, title, text);
}

void TGenerator::ChooseSource() {
  FileDialogRequest r;
  r.Title = Text("SourceTitle");
  // The dialog opens in the directory of the path already in the box.
  r.Directory = DirectoryOf(NativePath(FromQ(Edit2->text())));
  r.Filter = Text("TextFiles") + "|*.txt;*.csv|" + Text("AllFiles") + "|*";
  // Cancelling the dialog keeps the old path.
  if (const auto file = app_.Dialog().OpenFile(r)) Edit2->setText(ToQ(*file));
}

bool TGenerator::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    // The source box answers a double click only in source mode; when disabled, the event goes on
    // to the base class.
    if (watched == Edit2 && Edit2->isEnabled()) {
      ChooseSource();
      return true;
    }
    // The directory chooser is used only when that window exists; otherwise the event passes on
    // unhandled.
    if (watched == Edit1)
      if (auto* chooser = app_.FindWindow<TFSetDir>()) {
        chooser->ChooseFor(Edit1);
        return true;
      }
  }
  return ToolWindow::eventFilter(watched, event);
}

void TGenerator::ApplyCaptions() {
  ToolWindow::ApplyCaptions();
  // The mask-mode radio items get their captions here as well.
  ApplyRadioItemCaptions(this, app_.Settings.Captions, Name(), app_.Language());
}

}  // namespace tervio
