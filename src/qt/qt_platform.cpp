/*
 * Carries the program's platform services onto Qt: message, question, text-input, file and font
 * dialogs centred on a settable parent window, clipboard text and map formats, detached program
 * starts and document opening, and the event pump. Strings cross into Qt as UTF-8 through ToQ and
 * come back through FromQ. QtFilterOf turns the core's "caption|patterns" filter strings into Qt
 * name filters. Dialogs give nullopt when cancelled, and the shell calls answer 0 on success or 2
 * or 5 on failure.
 */
#include "qt/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace tervio {

QString ToQ(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
std::string FromQ(const QString& text) {
  return text.toUtf8().toStdString();
}

QString QtFilterOf(const std::string& filter) {
  const QStringList parts = ToQ(filter).split('|');
  QStringList out;
  // Parts are taken in caption, pattern pairs, so a trailing caption without patterns is dropped.
  // For example, "Tervio (*.TVO)|*.tvo;*.TVO" gives the patterns "*.tvo *.TVO". The caption is cut
  // at index 7 to "Tervio", and the result is "Tervio (*.tvo *.TVO)".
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
  // Cancel gives nullopt, so it stays distinct from an accepted empty text.
  if (!ok) return std::nullopt;
  return FromQ(text);
}

namespace {

// Adds the default extension when the chosen name has none.
std::string WithDefaultExtension(const QString& path, const std::string& ext) {
  if (path.isEmpty()) return {};
  QFileInfo info(path);
  // Only a name with no suffix at all gets the extension: "map" with "PNG" becomes "map.png",
  // while "map.tar" is kept as it is. An empty extension never adds anything.
  if (!ext.empty() && info.suffix().isEmpty()) return FromQ(path + "." + ToQ(ext).toLower());
  return FromQ(path);
}

QString StartPath(const FileDialogRequest& r) {
  QString dir = ToQ(r.Directory);
  if (r.FileName.empty()) return dir;
  // The folder and name are joined by one '/'; an empty folder leaves the bare file name as the
  // start.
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
  // Without this option, Qt asks before replacing an existing file.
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
  // pointSize() is -1 for a font sized in pixels, and then the previous point size is kept.
  f.Size = chosen.pointSize() > 0 ? chosen.pointSize() : current.Size;
  f.Bold = chosen.bold();
  f.Italic = chosen.italic();
  f.Underline = chosen.underline();
  f.StrikeOut = chosen.strikeOut();
  return f;
}

void QtClipboard::SetText(const std::string& text) {
  QApplication::clipboard()->setText(ToQ(text));
}

std::string QtClipboard::GetText() {
  return FromQ(QApplication::clipboard()->text());
}

void QtClipboard::SetMap(const std::string& emf, const std::string& png, const std::string& svg) {
  // The clipboard takes ownership of the mime data once it is set. The same EMF bytes go under
  // three format names, so that readers looking for any one of them find the picture.
  auto* data = new QMimeData;
  if (!emf.empty()) {
    const QByteArray bytes(emf.data(), qsizetype(emf.size()));
    data->setData("image/emf", bytes);
    data->setData("image/x-emf", bytes);
    data->setData("application/x-qt-windows-mime;value=\"Enhanced Metafile\"", bytes);
  }
  if (!png.empty()) data->setData("image/png", QByteArray(png.data(), qsizetype(png.size())));
  if (!svg.empty()) data->setData("image/svg+xml", QByteArray(svg.data(), qsizetype(svg.size())));
  QApplication::clipboard()->setMimeData(data);
}

int32_t QtShell::Start(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory) {
  QStringList args;
  for (const auto& a : arguments) args << ToQ(a);
  QProcess process;
  process.setProgram(ToQ(program));
  process.setArguments(args);
  if (!directory.empty()) process.setWorkingDirectory(ToQ(directory));
  // The program is not waited for. On failure, the code is chosen by looking at the file itself.
  if (process.startDetached()) return 0;
  const QFileInfo info(ToQ(program));
  if (info.exists() && !info.isExecutable()) return 5;  // access denied
  return 2;                                             // file not found
}

int32_t QtShell::OpenDocument(const std::string& target) {
  const QString t = ToQ(target);
  const QUrl url = t.contains("://") || t.startsWith("mailto:") ? QUrl(t) : QUrl::fromLocalFile(t);
  return QDesktopServices::openUrl(url) ? 0 : 2;
}

void QtClock::ProcessEvents(int32_t maxWaitMs) {
  // Pending events are handled for at most maxWaitMs milliseconds; zero or a negative value
  // becomes 1 ms.
  QCoreApplication::processEvents(QEventLoop::AllEvents, maxWaitMs > 0 ? maxWaitMs : 1);
}

}  // namespace tervio
