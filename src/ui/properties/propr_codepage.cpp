// The "Czech language" page of the properties dialog: conversion of text and dBase files
// between the Czech code pages.
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>

#include "core/base/text.h"
#include "core/io/paths.h"
#include "core/tabletools/code_page_file.h"
#include "core/text/code_page.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/project/gauge.h"
#include "ui/properties/propr_dialog.h"

namespace tervio {

namespace {

// A radio group of code-page list entries `first`.. of the source list, ids from 0.
QGroupBox* CodePageGroup(QWidget* parent, const char* name, const char* title, int first,
                         QButtonGroup*& buttons) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(2);
  buttons = new QButtonGroup(box);
  for (int entry = first; entry < kCodePageRows; ++entry) {
    auto* b = new QRadioButton(ToQ(kCodePageEntryNames[entry]), box);
    b->setObjectName(QString("%1_%2").arg(name).arg(entry - first));
    buttons->addButton(b, entry - first);
    layout->addWidget(b);
  }
  layout->addStretch(1);
  return box;
}

}  // namespace

QWidget* TPropr::BuildCzechPage() {
  auto* page = new QWidget;
  page->setObjectName("TSCzech");
  auto* layout = new QVBoxLayout(page);
  auto* lists = new QHBoxLayout;
  RadioGroup1 =
      CodePageGroup(page, "RadioGroup1", " CP program - databáze (zdroj) ", 0, SourceButtons);
  RadioGroup2 =
      CodePageGroup(page, "RadioGroup2", "Databáze (cíl) - pro konverzi ", 1, TargetButtons);
  lists->addWidget(RadioGroup1);
  lists->addWidget(RadioGroup2);
  layout->addLayout(lists, 1);
  // Windows-1250 to code page 852 until the user chooses otherwise.
  SetSourceEntry(1);
  SetTargetEntry(4);

  auto* files = new QGridLayout;
  auto* source = new QLabel("Zdrojový soubor:", page);
  source->setObjectName("LSource");
  ESource = new QLineEdit(page);
  ESource->setObjectName("ESource");
  source->setBuddy(ESource);
  Button1 = new QPushButton("Vyber", page);
  Button1->setObjectName("Button1");
  auto* dest = new QLabel("Cílový soubor:", page);
  dest->setObjectName("LDest");
  Edest = new QLineEdit(page);
  Edest->setObjectName("Edest");
  dest->setBuddy(Edest);
  Button2 = new QPushButton("Proveď", page);
  Button2->setObjectName("Button2");
  files->addWidget(source, 0, 0);
  files->addWidget(ESource, 0, 1);
  files->addWidget(Button1, 0, 2);
  files->addWidget(dest, 1, 0);
  files->addWidget(Edest, 1, 1);
  files->addWidget(Button2, 1, 2);
  layout->addLayout(files);
  connect(Button1, &QPushButton::clicked, this, [this] { ChooseSourceClicked(); });
  connect(Button2, &QPushButton::clicked, this, [this] { ConvertClicked(); });
  return page;
}

int32_t TPropr::SourceRow() const {
  return SourceEntryRow(SourceButtons->checkedId());
}

int32_t TPropr::TargetRow() const {
  return TargetEntryRow(TargetButtons->checkedId());
}

void TPropr::SetSourceEntry(int entry) {
  if (QAbstractButton* b = SourceButtons->button(entry)) b->setChecked(true);
}

void TPropr::SetTargetEntry(int entry) {
  if (QAbstractButton* b = TargetButtons->button(entry)) b->setChecked(true);
}

void TPropr::ChooseSourceClicked() {
  FileDialogRequest request;
  request.Title = Text("ChooseSourceTitle");
  const std::string current(Trim(FromQ(ESource->text())));
  request.Directory = current.empty() ? app_.Settings.SavedTableDir : DirectoryOf(current);
  request.Filter = "dBase (*.dbf)|*.dbf|" + Text("AllFiles") + " (*)|*";
  const auto chosen = app_.Dialog().OpenFile(request);
  if (!chosen) return;
  ESource->setText(ToQ(*chosen));
  if (Trim(FromQ(Edest->text())).empty()) Edest->setText(ToQ(*chosen));
}

void TPropr::ConvertClicked() {
  const std::string source(Trim(FromQ(ESource->text())));
  const std::string dest(Trim(FromQ(Edest->text())));
  const std::string title = FromQ(windowTitle());
  Error result;
  {
    WaitCursor wait;
    std::error_code ec;
    const auto size = std::filesystem::file_size(source, ec);
    ProgressScope progress(app_, Text("Converting"), ec ? 0 : static_cast<int64_t>(size));
    result = ConvertCodePageFile(source, dest, SourceRow(), TargetRow(),
                                 [&progress](uint64_t done, uint64_t) {
                                   progress.SetStep(static_cast<int64_t>(done));
                                   return true;
                                 });
  }
  if (result.Ok()) {
    app_.Dialog().Message(MessageKind::Info, title, Text("ConvertDone"));
  } else {
    app_.Dialog().Message(MessageKind::Error, title, Text("ConvertError") + "\n" + result.Reason());
  }
}

}  // namespace tervio
