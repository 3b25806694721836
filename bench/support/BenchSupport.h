#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <vector>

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

// Runs the windows of this benchmark on the offscreen platform unless QT_QPA_PLATFORM names
// another; called before the application object is made.
void offscreenByDefault();

// The resident set size of this process (VmRSS of /proc/self/status) in MB of 1024 x 1024
// bytes; -1 when it cannot be read.
double residentMegabytes();

// The times of one side of a comparison, in seconds, in the order they were taken.
struct Timings {
  std::vector<double> seconds;

  double best() const;
  double median() const;
  double worst() const;
};

// The outcome of comparing the program with another program on the same work.
struct Comparison {
  bool ok = false;    // every run of both sides succeeded
  double ratio = -1;  // the program's best time over the other side's best time
  Timings program;
  Timings baseline;
};

// Puts everything written so far on the disk, then runs the program's side and the other side
// alternately, `runs` times each (at least three), the program first: program, baseline, program, baseline, ... Each
// side does its work once and returns the seconds it took (so that it can leave its own preparation out of the time),
// or a negative number when it failed, which stops the comparison. The best times are compared: on a shared machine the
// slower runs measure the other users as much as the work. The least, median and greatest time of each side go to
// stderr as "NAME: program min/median/max ... s, LABEL ...".
Comparison compareAlternately(const QString& name, const std::function<double()>& program, const QString& baselineLabel,
                              const std::function<double()>& baseline, int runs = 3);

// Prints one result line, for example "grid_fill_1m fill_s 0.812 s", and flushes it.
void report(const QString& name, const QString& figure, double value, const QString& unit, int decimals = 3);

}  // namespace bench
