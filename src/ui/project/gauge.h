// The progress window: a small stay-on-top window with one bar (0 to 100) that long work
// (importing and exporting layers, printing, loading projects) drives through two counters,
// the current step and the step count. The bar shows Round(step * 100 / count), ties to
// even; 0 while the count is not positive.
//
//   ProgressScope progress(app, "Import", rows);   // shows the window
//   for (...) { ...; progress.Step(); }           // hides it when it goes out of scope
//
// The window repaints while the work runs but user input waits; the events are processed
// only when the bar moves and at most every few hundredths of a second, so a million small
// steps cost next to nothing.
#pragma once

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/app/tool_window.h"

class QProgressBar;

namespace tervio {

class App;

class TFGague : public ToolWindow {
  Q_OBJECT
 public:
  explicit TFGague(App& app);

  // The bar's value for the counters: Round(step * 100 / count) (ties to even) kept within
  // 0..100; 0 when count is not positive.
  static int32_t PercentOf(int64_t step, int64_t count);

  // Puts the counters on the bar, makes `text` the window's caption (the caption table's
  // "Progress" when empty) and shows the window.
  void ShowProgress(const std::string& text);

  // The service: Begin sets the step count, puts the current step to 0 and shows the window;
  // Step advances the current step (SetStep sets it) and moves the bar; End hides the window.
  // Begin/End pairs may nest: the window hides at the outermost End.
  void Begin(const std::string& text, int64_t count);
  void Step(int64_t steps = 1);
  void SetStep(int64_t step);
  void End();
  // A callback for work in the core: reports (step, count).
  std::function<void(int64_t step, int64_t count)> Reporter();

  // The two counters.
  int64_t CurrentStep = 0;
  int64_t StepCount = 0;

  QProgressBar* Gauge1;

 private:
  // Moves the bar; lets the window repaint when the value changed and enough time passed.
  void Update(bool force);

  int32_t depth_ = 0;
  QElapsedTimer sinceEvents_;
};

// Begin on construction, End on destruction, however the work ends.
class ProgressScope {
 public:
  ProgressScope(App& app, const std::string& text, int64_t count);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

  void Step(int64_t steps = 1);
  void SetStep(int64_t step);
  // The progress window (null when the viewer has none).
  TFGague* Gauge() const { return gauge_; }

 private:
  TFGague* gauge_;
};

}  // namespace tervio
