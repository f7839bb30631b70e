// The hourglass over the whole program while a long operation (opening layers, writing files,
// re-mapping the layers) runs; the normal cursor comes back however the operation ends.
// Guards may nest: each restores only the cursor it set.
#pragma once

#include <QGuiApplication>

namespace tervio {

class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace tervio
