// Qt implementations of the platform services that need no widgets: the clipboard, starting
// programs and documents, and the tick counter with its wait.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <string>

#include "core/platform/clock.h"
#include "core/platform/dialogs.h"

namespace tervio {

QString ToQ(const std::string& utf8);
std::string FromQ(const QString& text);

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
  // Runs the event loop for maxWaitMs without user input, asleep while nothing happens.
  void ProcessEvents(int32_t maxWaitMs) override;

 private:
  QElapsedTimer timer_;
};

}  // namespace tervio
