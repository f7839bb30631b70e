/*
 * Holds a read-only, non-wrapping plain-text memo that the program appends to and reads back line
 * by line.
 */
#include "ui/project/log_window.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "qtgui/qt_platform.h"
#include "ui/app/app.h"

namespace tervio {

TLogF::TLogF(App& app) : ToolWindow(app, "TLogF") {
  setWindowTitle("Log:");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  // The user reads and copies the log; the program alone writes it.
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(Memo1);
  resize(460, 300);
}

void TLogF::AddLine(const std::string& line) {
  Memo1->appendPlainText(ToQ(line));
  // The view scrolls to the end so the newest line stays visible.
  Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TLogF::AddLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Memo1->appendPlainText(ToQ(line));
  // The view scrolls once, after all the lines are appended.
  Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TLogF::Clear() {
  Memo1->clear();
}

std::vector<std::string> TLogF::Lines() const {
  std::vector<std::string> out;
  const QTextDocument* doc = Memo1->document();
  // An empty document still has one block, so this check makes Lines return no lines instead of
  // one empty string.
  if (doc->isEmpty()) return out;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) out.push_back(FromQ(b.text()));
  return out;
}

}  // namespace tervio
