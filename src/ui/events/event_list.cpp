/*
 * Shows the event monitor's lines in a read-only text box that mirrors the EventList in list_ line
 * for line. AddLine adds each line through the list. When the list drops its oldest line to stay
 * within the maximum, AddLine removes the box's first line too. The maximum is read from the
 * settings whenever the window is shown, and it is written back to them when the user edits the
 * field.
 */
#include "ui/events/event_list.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/platform/dialogs.h"
#include "core/text/encoding.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"

namespace tervio {

namespace {
// Event files are 8-bit text: shown as UTF-8 when valid, else as Windows-1250.
QString LineText(const std::string& line) {
  return ToQ(ToUtf8(DecodeCanvasText(line)));
}
}  // namespace

TListEv::TListEv(App& app) : ToolWindow(app, "TListEv") {
  setWindowTitle("List Event");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  // A monitor adds and drops lines all day: an undo history would keep every one of them.
  Memo1->setUndoRedoEnabled(false);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(Memo1, 1);

  auto* row = new QHBoxLayout;
  LMaxLines = new QLabel("Max.Lines:", this);
  LMaxLines->setObjectName("LMaxLines");
  MaskEdit1 = new QLineEdit(this);
  MaskEdit1->setObjectName("MaskEdit1");
  // The validator and the four-character length keep the field within 0..9999, and the width fits
  // five digits plus a margin.
  MaskEdit1->setValidator(new QIntValidator(0, 9999, MaskEdit1));
  MaskEdit1->setMaxLength(4);
  MaskEdit1->setFixedWidth(MaskEdit1->fontMetrics().horizontalAdvance("00000") + 12);
  LMaxLines->setBuddy(MaskEdit1);
  BitBtn1 = new QPushButton("Clear List", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("Save List", this);
  BitBtn2->setObjectName("BitBtn2");
  row->addWidget(LMaxLines);
  row->addWidget(MaskEdit1);
  row->addStretch(1);
  row->addWidget(BitBtn1);
  row->addWidget(BitBtn2);
  layout->addLayout(row);

  connect(MaskEdit1, &QLineEdit::editingFinished, this, [this] { MaxLinesEdited(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { ClearClicked(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { SaveClicked(); });
  TakeMaxFromSettings();
  resize(420, 300);
}

void TListEv::TakeMaxFromSettings() {
  list_.SetMaxLines(app_.Settings.EventListMaxRows);
  MaskEdit1->setText(QString::number(list_.MaxLines()));
}

void TListEv::showEvent(QShowEvent* event) {
  ToolWindow::showEvent(event);
  // Re-read on every show, so a maximum changed in the settings while the window was hidden is
  // picked up.
  TakeMaxFromSettings();
}

void TListEv::AddLine(const std::string& text) {
  const size_t before = list_.Lines().size();
  list_.Add(text, LocalNow());
  // An unchanged size after Add means the list was full and let its oldest line go.
  if (list_.Lines().size() == before) {
    // The oldest line went: drop the first block of the memo too.
    QTextCursor cursor(Memo1->document()->firstBlock());
    cursor.select(QTextCursor::BlockUnderCursor);
    // Extending the selection to the start of the next block takes the line break too, so no empty
    // line is left at the top.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  // The box gets the line as the list stored it, not the raw text, so the box and the list hold
  // the same line.
  Memo1->appendPlainText(LineText(list_.Lines().back()));
  // Scrolling to the bottom keeps the newest line in view.
  Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TListEv::ShowFileName(const std::string& name) {
  setWindowTitle(LineText(name));
}

void TListEv::MaxLinesEdited() {
  bool ok = false;
  const int n = MaskEdit1->text().trimmed().toInt(&ok);
  // Text that is not a number, such as an empty field, is put back to the current maximum.
  if (!ok) {
    MaskEdit1->setText(QString::number(list_.MaxLines()));
    return;
  }
  list_.SetMaxLines(n);
  // The setting takes the list's own value, not the typed one, so the two always agree.
  app_.Settings.EventListMaxRows = list_.MaxLines();
}

void TListEv::ClearClicked() {
  // The list and the box are cleared together so they stay line for line.
  list_.Clear();
  Memo1->clear();
}

void TListEv::SaveClicked() {
  FileDialogRequest request;
  request.Title = app_.Message("TListEv", "SaveTitle");
  request.FileName = "events.txt";
  request.DefaultExtension = "txt";
  request.Filter = app_.Message("TListEv", "TextFiles") + "|*.txt";
  request.ConfirmOverwrite = true;
  const std::optional<std::string> path = app_.Dialog().SaveFile(request);
  if (!path) return;
  const Error err = list_.Save(*path);
  // A cancelled dialog saves nothing; a failed save reports the path and the reason.
  if (err.Failed())
    app_.Dialog().Message(
        MessageKind::Error, request.Title,
        app_.Message("TListEv", "SaveFailed") + " " + *path + "\n" + err.Reason());
}

}  // namespace tervio
