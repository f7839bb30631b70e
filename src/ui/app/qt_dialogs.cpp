/*
 * Implements the platform dialogs with Qt. Message, question, input and item-choice boxes are
 * built here and centred on an owner window, while file and font choices use Qt's static dialogs.
 * Owner picks the active visible window, else the map window, else the parent. Pipe-separated
 * filters become Qt's double-semicolon form, and saved names gain the default extension when they
 * have none.
 */
#include "ui/app/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace tervio {

// Parts come in caption and pattern pairs, and an odd trailing part is dropped. For example,
// "Tervio (*.TVO)|*.tvo;*.TVO" becomes "Tervio (*.tvo *.TVO)".
QString QtFilterOf(const std::string& filter) {
  const QStringList parts = ToQ(filter).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // A caption that already shows a pattern ("Tervio (*.TVO)") keeps only its words.
    QString caption = parts[i];
    if (const qsizetype open = caption.indexOf("(*"); open >= 0)
      caption = caption.left(open).trimmed();
    out << caption + " (" + patterns + ")";
  }
  return out.join(";;");
}

QWidget* QtDialogs::Owner() const {
  QWidget* active = QApplication::activeWindow();
  // A hidden or minimized active window would place the dialog out of view, so the choice falls
  // through to the map window, then to the parent.
  if (active && active->isVisible() && !active->isMinimized()) return active;
  if (map_ && map_->isVisible() && !map_->isMinimized()) return map_;
  return parent_;
}

// Centres the dialog on the owner's top-level window when that window is visible, otherwise on the
// screen's available area, then clamps the dialog inside that area.
void CentreOn(QWidget& dialog, const QWidget* owner) {
  const QWidget* window = owner ? owner->window() : nullptr;
  QScreen* screen = window ? window->screen() : dialog.screen();
  // Without a screen the dialog stays where Qt placed it.
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame = dialog.frameGeometry();
  frame.moveCenter(window && window->isVisible() ? window->frameGeometry().center()
                                                 : area.center());
  // Kept on the screen: a box over a small window at the screen's edge moves inwards.
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
  dialog.move(frame.topLeft());
}

namespace {

// A dialog that centres itself on its owner once it has its final size (a message box
// takes it only while it is being shown).
template <class Base>
class Centred : public Base {
 public:
  using Base::Base;

 protected:
  void showEvent(QShowEvent* event) override {
    Base::showEvent(event);
    // Centring runs after the base show, once the box has its final size.
    CentreOn(*this, this->parentWidget());
  }
};

int RunBox(QWidget* owner, QMessageBox::Icon icon, const std::string& title,
           const std::string& text, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton preferred) {
  Centred<QMessageBox> box(icon, ToQ(title), ToQ(text), buttons, owner);
  // NoButton leaves Qt's own choice of default button.
  if (preferred != QMessageBox::NoButton) box.setDefaultButton(preferred);
  return box.exec();
}

}  // namespace

void QtDialogs::Message(MessageKind kind, const std::string& title, const std::string& text) {
  const QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                                 : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                : QMessageBox::Information;
  // The pressed button is ignored: the box only informs.
  RunBox(Owner(), icon, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

bool QtDialogs::OkCancel(const std::string& title, const std::string& text) {
  // Ok is the default, so Enter confirms; Cancel or closing the box returns false.
  return RunBox(Owner(), QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                QMessageBox::Ok) == QMessageBox::Ok;
}

bool QtDialogs::YesNo(const std::string& title, const std::string& text) {
  return RunBox(Owner(), QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::Input(const std::string& title, const std::string& prompt,
                                            const std::string& value) {
  Centred<QInputDialog> dialog(Owner());
  dialog.setWindowTitle(ToQ(title));
  dialog.setLabelText(ToQ(prompt));
  dialog.setTextValue(ToQ(value));
  // Cancel gives nullopt; an accepted empty field gives an empty string.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FromQ(dialog.textValue());
}

namespace {

// Adds the default extension when the chosen name has none.
std::string WithDefaultExtension(const QString& path, const std::string& ext) {
  if (path.isEmpty()) return {};
  QFileInfo info(path);
  // For example, "map" with extension "TVO" becomes "map.tvo", while "map.txt" stays as it is.
  if (!ext.empty() && info.suffix().isEmpty()) return FromQ(path + "." + ToQ(ext).toLower());
  return FromQ(path);
}

QString StartPath(const FileDialogRequest& r) {
  QString dir = ToQ(r.Directory);
  // Without a file name the dialog starts in the directory; otherwise the name is joined to it
  // with a '/'.
  if (r.FileName.empty()) return dir;
  if (!dir.isEmpty() && !dir.endsWith('/')) dir += '/';
  return dir + ToQ(r.FileName);
}

}  // namespace

std::optional<std::string> QtDialogs::OpenFile(const FileDialogRequest& r) {
  const QString path =
      QFileDialog::getOpenFileName(Owner(), ToQ(r.Title), StartPath(r), QtFilterOf(r.Filter));
  // An empty path means the user cancelled.
  if (path.isEmpty()) return std::nullopt;
  return FromQ(path);
}

std::optional<std::string> QtDialogs::SaveFile(const FileDialogRequest& r) {
  QFileDialog::Options options;
  // Qt asks before overwriting by default; the request can turn that off.
  if (!r.ConfirmOverwrite) options |= QFileDialog::DontConfirmOverwrite;
  const QString path = QFileDialog::getSaveFileName(Owner(), ToQ(r.Title), StartPath(r),
                                                    QtFilterOf(r.Filter), nullptr, options);
  if (path.isEmpty()) return std::nullopt;
  return WithDefaultExtension(path, r.DefaultExtension);
}

std::optional<Font> QtDialogs::ChooseFont(const Font& current) {
  QFont start(ToQ(current.Name), current.Size);
  start.setBold(current.Bold);
  start.setItalic(current.Italic);
  start.setUnderline(current.Underline);
  start.setStrikeOut(current.StrikeOut);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, Owner());
  if (!ok) return std::nullopt;
  // Starting from a copy of current keeps any field the dialog does not set.
  Font f = current;
  f.Name = FromQ(chosen.family());
  // pointSize is not positive for a pixel-sized font, and then the old size stays.
  f.Size = chosen.pointSize() > 0 ? chosen.pointSize() : current.Size;
  f.Bold = chosen.bold();
  f.Italic = chosen.italic();
  f.Underline = chosen.underline();
  f.StrikeOut = chosen.strikeOut();
  return f;
}

std::optional<std::vector<int32_t>> QtDialogs::ChooseItems(const std::string& title,
                                                           const std::string& prompt,
                                                           const std::vector<std::string>& items) {
  Centred<QDialog> dialog(Owner());
  dialog.setWindowTitle(ToQ(title));
  // The layout, label, list and buttons are children of the dialog and are freed with it on
  // return.
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(ToQ(prompt), &dialog));
  auto* list = new QListWidget(&dialog);
  list->setObjectName("ChooseItemsList");
  for (const std::string& item : items) {
    auto* row = new QListWidgetItem(ToQ(item), list);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    // Every item starts checked, so the user unchecks what to leave out.
    row->setCheckState(Qt::Checked);
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<int32_t> chosen;
  // The result holds the indices of the checked items in list order. Accepting with none checked
  // gives an empty vector, unlike the nullopt returned on cancel.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) chosen.push_back(i);
  return chosen;
}

}  // namespace tervio
