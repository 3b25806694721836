/*
 * Gives the benchmark programs their shared measuring and output steps: picking the offscreen
 * platform, reading the process's resident memory, summarising a list of run times, and timing the
 * program against another program. compareAlternately fills one Timings per side and uses best()
 * for the ratio and all three summaries for its stderr line. report is the one writer of result
 * lines on stdout, which it flushes after each line.
 */
#include "BenchSupport.h"

#include <unistd.h>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace bench {

void offscreenByDefault() {
  // An empty value counts as unset, so a set but empty QT_QPA_PLATFORM also ends up as offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

double residentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
  const QList<QByteArray> lines = status.readAll().split('\n');
  for (const QByteArray& line : lines) {
    if (!line.startsWith("VmRSS:")) continue;
    // "VmRSS:    123456 kB"
    const QList<QByteArray> parts = line.mid(6).simplified().split(' ');
    bool ok = false;
    const double kilobytes = parts.value(0).toDouble(&ok);
    // Only the first VmRSS line is read, and a number that does not parse gives -1 rather than 0.
    return ok ? kilobytes / 1024.0 : -1;
  }
  return -1;
}

double Timings::best() const {
  // An empty list gives -1, which no real time can be.
  return seconds.empty() ? -1 : *std::min_element(seconds.begin(), seconds.end());
}

double Timings::median() const {
  if (seconds.empty()) return -1;
  std::vector<double> sorted = seconds;
  std::sort(sorted.begin(), sorted.end());
  const size_t middle = sorted.size() / 2;
  // The list is sorted by value. With {3, 1, 2} this gives the middle element 2, and with {4, 1,
  // 3, 2} it gives the mean of 2 and 3, which is 2.5.
  return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double Timings::worst() const {
  return seconds.empty() ? -1 : *std::max_element(seconds.begin(), seconds.end());
}

Comparison compareAlternately(const QString& name, const std::function<double()>& program, const QString& baselineLabel,
                              const std::function<double()>& baseline, int runs) {
  Comparison result;
  runs = std::max(runs, 3);
  // What was written before (a generated store, the warm-up's writes) goes to the disk first.
  // Otherwise the kernel writes it back some seconds later, in the middle of the timed runs,
  // and whichever side runs then is slowed down by it.
  ::sync();
  for (int i = 0; i < runs; ++i) {
    const double ours = program();
    // A failed side returns at once with ok still false and only the times taken so far, and no
    // stderr line is printed.
    if (ours < 0) return result;
    result.program.seconds.push_back(ours);
    const double theirs = baseline();
    if (theirs < 0) return result;
    result.baseline.seconds.push_back(theirs);
  }
  // Requiring a positive baseline best keeps the division from being by zero; a program best of
  // 0.8 s against 0.4 s gives a ratio of 2.0.
  result.ok = result.baseline.best() > 0;
  if (result.ok) result.ratio = result.program.best() / result.baseline.best();
  const QString line = QStringLiteral("%1: program min/median/max %2/%3/%4 s, %5 %6/%7/%8 s over %9 runs each\n")
                           .arg(name)
                           .arg(result.program.best(), 0, 'f', 3)
                           .arg(result.program.median(), 0, 'f', 3)
                           .arg(result.program.worst(), 0, 'f', 3)
                           .arg(baselineLabel)
                           .arg(result.baseline.best(), 0, 'f', 3)
                           .arg(result.baseline.median(), 0, 'f', 3)
                           .arg(result.baseline.worst(), 0, 'f', 3)
                           .arg(runs);
  std::fputs(line.toUtf8().constData(), stderr);
  return result;
}

void report(const QString& name, const QString& figure, double value, const QString& unit, int decimals) {
  // The value is rounded to `decimals` places, so 0.8126 with the default of 3 prints as 0.813.
  const QString line = QStringLiteral("%1 %2 %3 %4\n").arg(name, figure, QString::number(value, 'f', decimals), unit);
  std::fputs(line.toUtf8().constData(), stdout);
  std::fflush(stdout);
}

}  // namespace bench
