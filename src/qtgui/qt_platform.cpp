/*
 * Implements the widget-free platform services on Qt: text conversion between UTF-8 std::string
 * and QString, the system clipboard for plain text and for a map in several formats, launching
 * programs and documents, and a wait that keeps Qt's event loop turning. The services share
 * nothing but ToQ and FromQ.
 */
#include "qtgui/qt_platform.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <thread>

namespace tervio {

QString ToQ(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
std::string FromQ(const QString& text) {
  return text.toUtf8().toStdString();
}

void QtClipboard::SetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(ToQ(text));
}

std::string QtClipboard::GetText() {
  return FromQ(QGuiApplication::clipboard()->text());
}

void QtClipboard::SetMap(const std::string& emf, const std::string& png, const std::string& svg) {
  // The clipboard takes ownership of the mime data given to setMimeData, so it is created with new
  // and not deleted here.
  auto* data = new QMimeData;
  // The same metafile bytes are offered under three format names; an empty argument adds no format
  // at all.
  if (!emf.empty()) {
    const QByteArray bytes(emf.data(), qsizetype(emf.size()));
    data->setData("image/emf", bytes);
    data->setData("image/x-emf", bytes);
    data->setData("application/x-qt-windows-mime;value=\"Enhanced Metafile\"", bytes);
  }
  if (!png.empty()) data->setData("image/png", QByteArray(png.data(), qsizetype(png.size())));
  if (!svg.empty()) data->setData("image/svg+xml", QByteArray(svg.data(), qsizetype(svg.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

int32_t QtShell::Start(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory) {
  QStringList args;
  for (const auto& a : arguments) args << ToQ(a);
  QProcess process;
  process.setProgram(ToQ(program));
  process.setArguments(args);
  if (!directory.empty()) process.setWorkingDirectory(ToQ(directory));
  // A program that cannot be started gives 5 when the file exists but is not executable, otherwise
  // 2.
  if (process.startDetached()) return 0;
  const QFileInfo info(ToQ(program));
  if (info.exists() && !info.isExecutable()) return 5;  // access denied
  return 2;                                             // file not found
}

int32_t QtShell::OpenDocument(const std::string& target) {
  const QString t = ToQ(target);
  // A text with a scheme separator or a mailto: prefix opens as a URL; anything else, such as
  // maps/a.pdf, is taken as a local file path.
  const QUrl url = t.contains("://") || t.startsWith("mailto:") ? QUrl(t) : QUrl::fromLocalFile(t);
  return QDesktopServices::openUrl(url) ? 0 : 2;
}

void QtClock::ProcessEvents(int32_t maxWaitMs) {
  // A zero or negative wait becomes 1 ms, so every call waits at least briefly.
  const int32_t ms = maxWaitMs > 0 ? maxWaitMs : 1;
  if (!QCoreApplication::instance()) {
    // No event loop to run (drawing without a display): just sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  // The loop sleeps until an event arrives and ends when the timer fires. Timers, paints and
  // posted events run meanwhile; keys and mouse clicks wait until the loop has ended.
  QEventLoop loop;
  // The loop is the timer's context object, so the quit call is dropped if the loop is gone before
  // the timer fires.
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tervio
