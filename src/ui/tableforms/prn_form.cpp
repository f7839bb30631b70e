/*
 * Prints a table grid with a chosen title and font. The app's PrintTable hook opens the dialog
 * with a grid and a title; the font button changes the title box's font, which is also the font
 * the print job uses. The setup button edits the settings kept in printer_. Print hands the grid,
 * title and font to PrintTableGrid and shows its progress in the gauge.
 */
#include "ui/tableforms/prn_form.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProgressBar>
#include <QToolButton>

#include "qtgui/qt_platform.h"
#include "qtgui/table_print.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"

namespace tervio {

namespace {

Font ToFont(const QFont& q) {
  Font f;
  f.Name = FromQ(q.family());
  // A font with no point size keeps Font's default size.
  f.Size = q.pointSize() > 0 ? q.pointSize() : f.Size;
  f.Bold = q.bold();
  f.Italic = q.italic();
  f.Underline = q.underline();
  f.StrikeOut = q.strikeOut();
  return f;
}

QFont ToQFont(const Font& f) {
  QFont q(ToQ(f.Name), f.Size);
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setStrikeOut(f.StrikeOut);
  return q;
}

QToolButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumWidth(90);
  return b;
}

}  // namespace

TPrnForm::TPrnForm(App& app) : ToolDialog(app, "TPrnForm") {
  setWindowTitle("Print...");
  auto* grid = new QGridLayout(this);
  auto* label = new QLabel("Title:", this);
  label->setObjectName("LTitle");
  ETit = new QLineEdit(this);
  ETit->setObjectName("ETit");
  ETit->setMinimumWidth(360);
  ETit->setFont(DefaultPrintFont());
  label->setBuddy(ETit);
  SBFont = Button(this, "SBFont", "Font...");
  SBSetP = Button(this, "SBSetP", "Printer setup...");
  SBPrint = Button(this, "SBPrint", "Print");
  TheGauge = new QProgressBar(this);
  TheGauge->setObjectName("TheGauge");
  TheGauge->setRange(0, 100);
  TheGauge->setValue(0);
  grid->addWidget(label, 0, 0);
  grid->addWidget(ETit, 0, 1, 1, 3);
  grid->addWidget(SBFont, 1, 1);
  grid->addWidget(SBSetP, 1, 2);
  grid->addWidget(SBPrint, 1, 3);
  grid->addWidget(TheGauge, 2, 0, 1, 4);
  connect(SBFont, &QToolButton::clicked, this, [this] { FontClicked(); });
  connect(SBSetP, &QToolButton::clicked, this, [this] { SetupClicked(); });
  connect(SBPrint, &QToolButton::clicked, this, [this] { PrintClicked(); });
  // Other windows print a table through this hook; the grid is moved into the dialog.
  app.PrintTable = [this](GridContent content, const std::string& title) {
    Open(std::move(content), title);
  };
}

void TPrnForm::Open(GridContent grid, const std::string& title) {
  grid_ = std::move(grid);
  ETit->setText(ToQ(title));
  TheGauge->setValue(0);
  ShowAndRaise();
}

void TPrnForm::FontClicked() {
  // A cancelled choice leaves the font as it was.
  if (const std::optional<Font> chosen = app_.Dialog().ChooseFont(ToFont(ETit->font())))
    ETit->setFont(ToQFont(*chosen));
}

void TPrnForm::SetupClicked() {
  // printer_ is a member, so the settings chosen here apply to later prints.
  QPrintDialog dialog(&printer_, this);
  dialog.exec();
}

bool TPrnForm::PrintClicked() {
  TablePrintJob job;
  job.Title = FromQ(ETit->text());
  // The title box's font, so whatever FontClicked chose is printed.
  job.Font = ETit->font();
  job.ColumnsNote = app_.Message(Name(), "ColumnsNote");
  job.Progress = [this](int32_t percent) {
    TheGauge->setValue(percent);
    // Events are processed so the gauge repaints during printing, with user input excluded so the
    // dialog can't be used in the middle of the job.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  printer_.setDocName(ToQ(job.DocumentName));
  std::string error;
  bool printed = false;
  {
    WaitCursor wait;
    printed = PrintTableGrid(printer_, grid_, job, &error);
  }
  // On failure the error is shown and the dialog stays open; it hides only after a successful
  // print.
  if (!printed) {
    app_.Dialog().Message(MessageKind::Error, FromQ(windowTitle()), error);
    return false;
  }
  hide();
  return true;
}

}  // namespace tervio
