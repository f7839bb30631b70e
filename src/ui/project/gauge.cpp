/*
 * Drives a one-bar progress window from two counters and lets it repaint during long work. Begin
 * raises a nesting depth and resets the counters, Step and SetStep move the current step, and End
 * lowers the depth and hides the window at 0. Every change goes through Update, which turns the
 * counters into a percent and moves the bar. Update processes events only when the value changed
 * and kEventIntervalMs has passed. ProgressScope pairs Begin with End and does nothing without a
 * progress window.
 */
#include "ui/project/gauge.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "qtgui/qt_platform.h"
#include "ui/app/app.h"

namespace tervio {

namespace {

// At most this often the window gets to repaint during the work.
constexpr int64_t kEventIntervalMs = 40;

}  // namespace

TFGague::TFGague(App& app) : ToolWindow(app, "TFGague") {
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setWindowTitle("Progress");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  Gauge1 = new QProgressBar(this);
  Gauge1->setObjectName("Gauge1");
  Gauge1->setRange(0, 100);
  Gauge1->setValue(0);
  layout->addWidget(Gauge1);
  setFixedSize(320, 44);
}

int32_t TFGague::PercentOf(int64_t step, int64_t count) {
  if (count <= 0) return 0;
  // nearbyint rounds ties to even in the default rounding mode.
  const double percent = std::nearbyint(static_cast<double>(step) * 100.0 / count);
  // For example, 1 of 8 is 12.5 and rounds to 12; 3 of 8 is 37.5 and rounds to 38; 10 of 5 is 200
  // and is clamped to 100.
  return static_cast<int32_t>(std::clamp(percent, 0.0, 100.0));
}

void TFGague::ShowProgress(const std::string& text) {
  setWindowTitle(ToQ(text.empty() ? app_.Message("TFGague", "DefaultTitle") : text));
  if (!isVisible()) show();
  Update(true);
}

void TFGague::Begin(const std::string& text, int64_t count) {
  ++depth_;
  // A nested Begin replaces the outer count and restarts the current step at 0.
  StepCount = count;
  CurrentStep = 0;
  ShowProgress(text);
}

void TFGague::Step(int64_t steps) {
  SetStep(CurrentStep + steps);
}

void TFGague::SetStep(int64_t step) {
  CurrentStep = step;
  Update(false);
}

void TFGague::End() {
  // The depth never goes below 0, and an End with no Begin still resets the counters and hides the
  // window.
  if (depth_ > 0) --depth_;
  if (depth_ == 0) {
    CurrentStep = StepCount = 0;
    Gauge1->setValue(0);
    hide();
  }
}

std::function<void(int64_t, int64_t)> TFGague::Reporter() {
  // The callback holds this, so it must not be called after the window is gone.
  return [this](int64_t step, int64_t count) {
    StepCount = count;
    SetStep(step);
  };
}

void TFGague::Update(bool force) {
  const int32_t percent = PercentOf(CurrentStep, StepCount);
  if (percent == Gauge1->value() && !force) return;
  Gauge1->setValue(percent);
  // The bar value is already set here; only the repaint and event processing are skipped inside
  // the interval. A timer not yet started lets the first call through.
  if (!force && sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventIntervalMs) return;
  sinceEvents_.start();
  if (isVisible()) {
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

ProgressScope::ProgressScope(App& app, const std::string& text, int64_t count)
    : gauge_(app.FindWindow<TFGague>()) {
  if (gauge_) gauge_->Begin(text, count);
}

ProgressScope::~ProgressScope() {
  if (gauge_) gauge_->End();
}

void ProgressScope::Step(int64_t steps) {
  if (gauge_) gauge_->Step(steps);
}

void ProgressScope::SetStep(int64_t step) {
  if (gauge_) gauge_->SetStep(step);
}

}  // namespace tervio
