#pragma once

#include <QString>
#include <chrono>

// Small helpers shared by the benchmark programs: a stopwatch, the resident memory of the
// process, and the one output line format "NAME FIGURE VALUE UNIT".
namespace bench {

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  void restart() { start_ = std::chrono::steady_clock::now(); }
  double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  std::chrono::steady_clock::time_point start_;
};

// The resident set size of this process (VmRSS of /proc/self/status) in MB of 1024 x 1024
// bytes; -1 when it cannot be read.
double residentMegabytes();

// Prints one result line, for example "grid_fill_1m fill_s 0.812 s", and flushes it.
void report(const QString& name, const QString& figure, double value, const QString& unit, int decimals = 3);

}  // namespace bench
