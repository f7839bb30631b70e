#include "ui/project/project_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/text.h"
#include "core/settings/project_list.h"
#include "core/settings/shell_open.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"

namespace tervio {

TProjectLst::TProjectLst(App& app) : ToolWindow(app, "TProjectLst") {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowTitle("List of geoProjects");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SG = new QTableWidget(0, 2, this);
  SG->setObjectName("SG");
  SG->setHorizontalHeaderItem(0, new QTableWidgetItem("No:"));
  SG->setHorizontalHeaderItem(1, new QTableWidgetItem("Project name"));
  SG->verticalHeader()->hide();
  SG->verticalHeader()->setDefaultSectionSize(SG->fontMetrics().height() + 6);
  SG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SG->horizontalHeader()->setStretchLastSection(true);
  SG->setColumnWidth(0, 40);
  SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SG->setSelectionBehavior(QAbstractItemView::SelectRows);
  SG->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(SG);
  connect(SG, &QTableWidget::cellPressed, this, [this](int r, int c) { CellPressed(r, c); });
  connect(SG, &QTableWidget::cellDoubleClicked, this, [this](int, int) { CellDoubleClicked(); });
  resize(320, 200);
  projectDir_ = app_.Settings.ProjectDir;
}

void TProjectLst::Fill() {
  const auto& names = app_.Settings.ProjectNames;
  SG->setRowCount(static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    const int row = static_cast<int>(i);
    auto* number = new QTableWidgetItem(QString::number(row + 1));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SG->setItem(row, 0, number);
    SG->setItem(row, 1, new QTableWidgetItem(ToQ(names[i])));
  }
}

void TProjectLst::ApplyCaptions() {
  ToolWindow::ApplyCaptions();
  // The main window's button of this window names it in its hint.
  QPushButton* button = app_.Action ? app_.Action->WindowButtonFor(Name()) : nullptr;
  if (button && !button->toolTip().isEmpty()) setWindowTitle(button->toolTip());
}

void TProjectLst::CellPressed(int row, int column) {
  pressedRow_ = row;
  pressedColumn_ = column;
}

void TProjectLst::CellDoubleClicked() {
  // The grid's rows start with the first entry; the list's numbering starts at 1.
  if (pressedColumn_ == 1) OpenEntry(pressedRow_ + 1);
}

bool TProjectLst::OpenEntry(int row) {
  const TgF& s = app_.Settings;
  const size_t index = static_cast<size_t>(row - 1);
  if (row < 1 || index >= s.ProjectNames.size() || index >= s.ProjectPaths.size()) return false;
  if (Trim(s.ProjectNames[index]).empty()) return false;
  hide();
  const std::string& listed = s.ProjectPaths[index];
  const std::string path = FindListedFile(listed, projectDir_, s.DataProjectDir);
  if (path.empty()) {
    app_.Dialog().Message(MessageKind::Error, FromQ(windowTitle()),
                          app_.Message("TProjectLst", "NotFound") + "\n" + listed);
    return false;
  }
  if (IsListedProject(path)) {
    OpenProjectFile(path);
  } else {
    // The desktop opens the file: a document in its program, a program with no arguments.
    // The path goes on as one value, never through a command interpreter; a failure shows
    // nothing, as with any document the desktop cannot open.
    (void)ShellOpen(app_.Launcher(), path, "", "");
  }
  return true;
}

void TProjectLst::OpenProjectFile(const std::string& path) {
  if (!app_.OpenProject) {
    app_.Dialog().Message(MessageKind::Error, FromQ(windowTitle()),
                          app_.Message("TProjectLst", "NoProjectLoader"));
    return;
  }
  WaitCursor wait;
  app_.OpenProject(path);
}

void TProjectLst::keyPressEvent(QKeyEvent* event) {
  // Enter opens the entry of the current row, as a double click on its title does.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && SG->currentRow() >= 0) {
    OpenEntry(SG->currentRow() + 1);
    return;
  }
  ToolWindow::keyPressEvent(event);
}

}  // namespace tervio
