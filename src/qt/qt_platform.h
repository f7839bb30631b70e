// Qt implementations of the platform services: dialogs, clipboard, starting programs and
// the tick counter with its event pump.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <string>

#include "core/platform/clock.h"
#include "core/platform/dialogs.h"

class QWidget;

namespace tervio {

QString ToQ(const std::string& utf8);
std::string FromQ(const QString& text);

class QtDialogs : public Dialogs {
 public:
  // parent: the window dialogs are centred on (may change while the program runs).
  void SetParent(QWidget* parent) { parent_ = parent; }

  void Message(MessageKind kind, const std::string& title, const std::string& text) override;
  bool OkCancel(const std::string& title, const std::string& text) override;
  bool YesNo(const std::string& title, const std::string& text) override;
  std::optional<std::string> Input(const std::string& title, const std::string& prompt,
                                   const std::string& value) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<Font> ChooseFont(const Font& current) override;

 private:
  QWidget* parent_ = nullptr;
};

class QtClipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override;
  std::string GetText() override;
  void SetMap(const std::string& emf, const std::string& png, const std::string& svg) override;
};

class QtShell : public Shell {
 public:
  int32_t Start(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& directory) override;
  int32_t OpenDocument(const std::string& target) override;
};

class QtClock : public Clock {
 public:
  QtClock() { timer_.start(); }
  int64_t TickMs() override { return timer_.elapsed(); }
  void ProcessEvents(int32_t maxWaitMs) override;

 private:
  QElapsedTimer timer_;
};

// "caption|*.ext|caption|*.ext" as a Qt name filter list ("caption (*.ext);;...").
QString QtFilterOf(const std::string& filter);

}  // namespace tervio
