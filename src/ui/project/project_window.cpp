/*
 * Shows the map's stored selections in a two-column grid and edits them through three buttons,
 * each of which changes app_.Map.StoredSelections and then redraws through Refresh. Add and Update
 * go through SelectionsChanged, which also records the given name in the project session and
 * recomputes its titles from the whole list; Clear empties the list and the titles directly. While
 * the window exists it supplies the app's OpenProject and SaveProject hooks, which forward to the
 * project commands. The destructor resets both hooks, since they capture this window.
 */
#include "ui/project/project_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/io/paths.h"
#include "core/project/project_map.h"
#include "qtgui/qpainter_canvas.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/project/project_commands.h"

namespace tervio {

namespace {

// Titles are bytes: UTF-8, or Windows-1250 from a table value.
QString Shown(const std::string& bytes) {
  return QPainterCanvas::ToQString(bytes);
}

}  // namespace

TGProject::TGProject(App& app) : ToolWindow(app, "TGProject") {
  setWindowTitle("Make Projects");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  Label1 = new QLabel("Load:", this);
  Label1->setObjectName("Label1");
  LProject = new QLabel(this);
  LProject->setObjectName("LProject");
  LProject->setTextInteractionFlags(Qt::TextSelectableByMouse);
  top->addWidget(Label1);
  top->addWidget(LProject, 1);
  layout->addLayout(top);
  SG = new QTableWidget(0, 2, this);
  SG->setObjectName("SG");
  SG->setHorizontalHeaderLabels({"No:", "Title"});
  SG->verticalHeader()->hide();
  SG->setColumnWidth(0, 40);
  SG->horizontalHeader()->setStretchLastSection(true);
  SG->setSelectionBehavior(QAbstractItemView::SelectRows);
  SG->setSelectionMode(QAbstractItemView::SingleSelection);
  SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(SG, 1);
  auto* buttons = new QHBoxLayout;
  BAdd = new QPushButton("Add select", this);
  BAdd->setObjectName("BAdd");
  BUpdate = new QPushButton("Update select", this);
  BUpdate->setObjectName("BUpdate");
  BClear = new QPushButton("Clear select", this);
  BClear->setObjectName("BClear");
  for (QPushButton* b : {BAdd, BUpdate, BClear}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(BAdd, &QPushButton::clicked, this, [this] { AddSelectClicked(); });
  connect(BClear, &QPushButton::clicked, this, [this] { ClearSelectClicked(); });
  connect(BUpdate, &QPushButton::clicked, this, [this] { UpdateSelectClicked(); });
  // The project list and the other windows open projects through here.
  app_.OpenProject = [this](const std::string& path) { return OpenProjectFile(app_, path); };
  app_.SaveProject = [this](ProjectKind kind, bool askPath) {
    return SaveProjectCommand(app_, kind, askPath);
  };
  WatchLayers();
  resize(330, 240);
  move(350, 170);
  // Refresh runs last so the grid and the project label show whatever the map and session already
  // hold when the window is built.
  Refresh();
}

TGProject::~TGProject() {
  app_.OpenProject = nullptr;
  app_.SaveProject = nullptr;
}

void TGProject::LayerListChanged(const MapNotice& notice) {
  // The stored selections are the map's: they follow removed and moved layers there.
  if (notice.Kind == MapNoticeKind::MapClosed) Refresh();
}

std::string TGProject::ChosenTitle() const {
  // currentRow is -1 when nothing is chosen. The bounds check also covers a list that changed
  // since the last Refresh and is now shorter than the grid; both cases give an empty title.
  const int row = SG->currentRow();
  const auto& list = app_.Map.StoredSelections;
  if (row < 0 || static_cast<size_t>(row) >= list.size()) return {};
  return list[static_cast<size_t>(row)].Name;
}

void TGProject::SelectionsChanged(const std::string& name) {
  ProjectSession& p = app_.Project;
  p.SelectionName = name;
  // The titles are rebuilt from the whole list, not only from the new name.
  p.Titles = SelectionTitles(app_.Map.StoredSelections);
  Refresh();
}

void TGProject::AddSelectClicked() {
  const auto name = app_.Dialog().Input(windowTitle().toStdString(),
                                        app_.Message("TGProject", "AddSelectPrompt"), "noName");
  if (!name) return;
  // Assigning a one-element list drops every earlier stored selection, so after Add the grid has
  // exactly one row.
  app_.Map.StoredSelections = {CurrentSelectionOf(app_.Map, *name)};
  SelectionsChanged(*name);
}

void TGProject::ClearSelectClicked() {
  // With no row chosen the question ends with an empty title before " ?".
  const std::string text = app_.Message("TGProject", "ClearSelectText") + ChosenTitle() + " ?";
  if (!app_.Dialog().OkCancel(windowTitle().toStdString(), text)) return;
  app_.Map.StoredSelections.clear();
  app_.Project.Titles.clear();
  Refresh();
}

void TGProject::UpdateSelectClicked() {
  const auto name = app_.Dialog().Input(
      windowTitle().toStdString(), app_.Message("TGProject", "UpdateSelectPrompt"), ChosenTitle());
  if (!name) return;
  auto& list = app_.Map.StoredSelections;
  // An empty list first gets a default entry so front() is valid; Update on an empty list
  // therefore ends like Add.
  if (list.empty()) list.emplace_back();
  list.front() = CurrentSelectionOf(app_.Map, *name);
  SelectionsChanged(*name);
}

void TGProject::Refresh() {
  const auto& list = app_.Map.StoredSelections;
  SG->setRowCount(static_cast<int>(list.size()));
  for (int r = 0; r < static_cast<int>(list.size()); ++r) {
    auto* number = new QTableWidgetItem(QString::number(r + 1));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SG->setItem(r, 0, number);
    SG->setItem(r, 1, new QTableWidgetItem(Shown(list[static_cast<size_t>(r)].Name)));
  }
  // The first title is made current only when no row is current, so an existing choice is kept.
  if (!list.empty() && SG->currentRow() < 0) SG->setCurrentCell(0, 1);
  const std::string& path = app_.Project.Path;
  // The label shows only the file name and the tooltip the full path; both are empty when the
  // session has no path.
  LProject->setText(path.empty() ? QString() : ToQ(FileNameOf(path)));
  LProject->setToolTip(ToQ(path));
}

}  // namespace tervio
