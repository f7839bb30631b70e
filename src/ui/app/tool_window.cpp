/*
 * Provides the part shared by tool windows and dialogs: it names the window, applies captions only
 * when App's caption generation differs from the one last applied, turns show and hide into the
 * ShownChanged signal and holds at most one layer list subscription.
 */
#include "ui/app/tool_window.h"

#include "core/map/layer_list.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/caption_apply.h"

namespace tervio {

ToolWindowCore::ToolWindowCore(App& app, QWidget& window, std::string name)
    : app_(app), window_(window), name_(std::move(name)) {
  window_.setObjectName(ToQ(name_));
}

ToolWindowCore::~ToolWindowCore() {
  // An observer of 0 means no subscription was made.
  if (observer_ != 0) app_.Map.Unsubscribe(observer_);
}

void ToolWindowCore::ApplyCaptions() {
  ApplyWindowCaptions(&window_, app_.Settings.Captions, name_, app_.Language());
}

void ToolWindowCore::RefreshCaptions() {
  // Re-applies only when App's caption generation has moved on since the last application.
  if (captionsApplied_ == app_.CaptionGeneration()) return;
  captionsApplied_ = app_.CaptionGeneration();
  ApplyCaptions();
}

void ToolWindowCore::ToggleShown() {
  if (window_.isVisible())
    window_.hide();
  else
    ShowAndRaise();
}

void ToolWindowCore::ShowAndRaise() {
  window_.show();
  window_.raise();
  window_.activateWindow();
}

void ToolWindowCore::WatchLayers() {
  // A second call keeps the first subscription rather than adding another.
  if (observer_ == 0)
    observer_ = app_.Map.Subscribe([this](const MapNotice& n) { LayerListChanged(n); });
}

// By default, windows ignore layer list notices.
void ToolWindowCore::LayerListChanged(const MapNotice&) {}

void ToolWindowCore::WindowShown() {
  RefreshCaptions();
  emit Signals.ShownChanged(true);
}

void ToolWindowCore::WindowHidden() {
  emit Signals.ShownChanged(false);
}

}  // namespace tervio
