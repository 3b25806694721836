#include "BenchSupport.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace bench {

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
    return ok ? kilobytes / 1024.0 : -1;
  }
  return -1;
}

void report(const QString& name, const QString& figure, double value, const QString& unit, int decimals) {
  const QString line = QStringLiteral("%1 %2 %3 %4\n").arg(name, figure, QString::number(value, 'f', decimals), unit);
  std::fputs(line.toUtf8().constData(), stdout);
  std::fflush(stdout);
}

}  // namespace bench
