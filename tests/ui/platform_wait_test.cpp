// The wait of flashes and blinks on the real event loop: it sleeps until its time is up
// instead of spinning, and timers run during it.
#include <QApplication>
#include <QTimer>

#include <sys/resource.h>

#include "qtgui/qt_platform.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

TEST(PlatformWait, SleepsInsteadOfSpinningAndLetsTimersRun) {
  QtClock clock;
  bool timerRan = false;
  QTimer::singleShot(50, [&timerRan] { timerRan = true; });
  const double cpuBefore = ProcessCpuSeconds();
  const int64_t start = clock.TickMs();
  WaitMs(clock, 200);
  const int64_t wall = clock.TickMs() - start;
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  EXPECT_GE(wall, 200);
  EXPECT_TRUE(timerRan);
  // A spinning wait burns about the whole 200 ms; a sleeping one a few milliseconds.
  EXPECT_LT(cpu, 0.05) << "CPU " << cpu << " s during a wait of " << wall << " ms";
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
