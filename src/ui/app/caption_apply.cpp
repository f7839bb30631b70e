/*
 * Puts caption table texts on a window's Qt objects and switches Qt's own Czech translation on or
 * off. ApplyWindowCaptions resolves the window's bindings for a language and sets the title
 * directly. It skips messages and finds every other control by its object name. It then hands the
 * text to SetCaption, to SetHint or to a table header, according to the binding's target.
 */
#include "ui/app/caption_apply.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QWidget>

#include "core/captions/captions.h"
#include "qtgui/qt_platform.h"

namespace tervio {

namespace {

// The casts are tried in order. QAction and QMenu come before the general widget case because a
// QMenu is also a QWidget. Any other widget is treated as a tab page.
void SetCaption(QObject* control, const QString& text) {
  if (auto* a = qobject_cast<QAction*>(control)) {
    a->setText(text);
  } else if (auto* m = qobject_cast<QMenu*>(control)) {
    m->setTitle(text);
  } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
    b->setText(text);
  } else if (auto* l = qobject_cast<QLabel*>(control)) {
    l->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(control)) {
    g->setTitle(text);
  } else if (auto* w = qobject_cast<QWidget*>(control)) {
    // A tab page: its caption is the tab's text.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
        const int index = tabs->indexOf(w);
        if (index >= 0) tabs->setTabText(index, text);
        // The loop stops at the first tab widget found, even when indexOf returns -1 and no text
        // is set.
        break;
      }
  }
}

void SetHint(QObject* control, const QString& text) {
  if (auto* a = qobject_cast<QAction*>(control))
    a->setToolTip(text);
  else if (auto* w = qobject_cast<QWidget*>(control))
    w->setToolTip(text);
}

}  // namespace

void ApplyWindowCaptions(QWidget* window, const CaptionTable& table, std::string_view windowName,
                         int language) {
  for (const ResolvedCaption& rc : table.ResolveWindow(windowName, language)) {
    const CaptionBinding& b = *rc.Binding;
    const QString text = ToQ(rc.Text);
    if (b.Target == CaptionTarget::Message) continue;  // read when needed
    if (b.Target == CaptionTarget::Title) {
      window->setWindowTitle(text);
      continue;
    }
    // findChild searches all descendants and returns the first object with that name; a control
    // that is not found is skipped.
    QObject* control = window->findChild<QObject*>(ToQ(std::string(b.Control)));
    if (!control) continue;
    switch (b.Target) {
      case CaptionTarget::Caption:
        SetCaption(control, text);
        break;
      case CaptionTarget::Hint:
        SetHint(control, text);
        break;
      case CaptionTarget::Column:
        if (auto* t = qobject_cast<QTableWidget*>(control)) {
          // A column index at or past the column count is ignored.
          if (b.Index < t->columnCount())
            t->setHorizontalHeaderItem(b.Index, new QTableWidgetItem(text));
        }
        break;
      default:
        break;
    }
  }
}

bool UseQtTranslations(int language) {
  // One translator for the whole program, as Qt keeps translators per application.
  static QTranslator* czech = nullptr;
  static bool installed = false;
  if (language == kFirstLanguage) {
    // Going back to the first language removes the translator but keeps it loaded for the next
    // switch.
    if (installed) QCoreApplication::removeTranslator(czech);
    installed = false;
    return false;
  }
  if (!czech) {
    czech = new QTranslator(QCoreApplication::instance());
    // A failed load deletes the translator, so the next call tries to load it again.
    if (!czech->load("qtbase_cs", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      delete czech;
      czech = nullptr;
      return false;
    }
  }
  // When installation fails, installed stays false and the next call tries again.
  if (!installed) installed = QCoreApplication::installTranslator(czech);
  return installed;
}

}  // namespace tervio
