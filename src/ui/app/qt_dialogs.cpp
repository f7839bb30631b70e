#include "ui/app/qt_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace tervio {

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

void QtDialogs::Message(MessageKind kind, const std::string& title, const std::string& text) {
  const QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                                 : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                : QMessageBox::Information;
  QMessageBox box(icon, ToQ(title), ToQ(text), QMessageBox::Ok, parent_);
  box.exec();
}

bool QtDialogs::OkCancel(const std::string& title, const std::string& text) {
  return QMessageBox::question(parent_, ToQ(title), ToQ(text),
                               QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) == QMessageBox::Ok;
}

bool QtDialogs::YesNo(const std::string& title, const std::string& text) {
  return QMessageBox::question(parent_, ToQ(title), ToQ(text), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::Input(const std::string& title, const std::string& prompt,
                                            const std::string& value) {
  bool ok = false;
  const QString text =
      QInputDialog::getText(parent_, ToQ(title), ToQ(prompt), QLineEdit::Normal, ToQ(value), &ok);
  if (!ok) return std::nullopt;
  return FromQ(text);
}

namespace {

// Adds the default extension when the chosen name has none.
std::string WithDefaultExtension(const QString& path, const std::string& ext) {
  if (path.isEmpty()) return {};
  QFileInfo info(path);
  if (!ext.empty() && info.suffix().isEmpty()) return FromQ(path + "." + ToQ(ext).toLower());
  return FromQ(path);
}

QString StartPath(const FileDialogRequest& r) {
  QString dir = ToQ(r.Directory);
  if (r.FileName.empty()) return dir;
  if (!dir.isEmpty() && !dir.endsWith('/')) dir += '/';
  return dir + ToQ(r.FileName);
}

}  // namespace

std::optional<std::string> QtDialogs::OpenFile(const FileDialogRequest& r) {
  const QString path =
      QFileDialog::getOpenFileName(parent_, ToQ(r.Title), StartPath(r), QtFilterOf(r.Filter));
  if (path.isEmpty()) return std::nullopt;
  return FromQ(path);
}

std::optional<std::string> QtDialogs::SaveFile(const FileDialogRequest& r) {
  QFileDialog::Options options;
  if (!r.ConfirmOverwrite) options |= QFileDialog::DontConfirmOverwrite;
  const QString path = QFileDialog::getSaveFileName(parent_, ToQ(r.Title), StartPath(r),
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
  const QFont chosen = QFontDialog::getFont(&ok, start, parent_);
  if (!ok) return std::nullopt;
  Font f = current;
  f.Name = FromQ(chosen.family());
  f.Size = chosen.pointSize() > 0 ? chosen.pointSize() : current.Size;
  f.Bold = chosen.bold();
  f.Italic = chosen.italic();
  f.Underline = chosen.underline();
  f.StrikeOut = chosen.strikeOut();
  return f;
}

}  // namespace tervio
