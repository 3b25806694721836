// Computes the turnover of a period over 1,000,000 documents and vouchers the way 计算营业额
// does when 计算 is pressed (the worker sums, the window shows the labels and the chart), and
// compares it with the sqlite3 shell summing the same columns with the same conditions: twenty
// sums, one per label.

#include <QApplication>

#include "GeneratedStore.h"
#include "ReportRows.h"
#include "WindowTiming.h"
#include "core/UnixTime.h"
#include "reports/TurnoverWindow.h"

namespace {

constexpr qint64 kDocuments = 1000000;
const QString kName = QStringLiteral("turnover_1m");

// The twenty sums of the summary as the shell's statements, bounds written in.
QByteArray shellSums(qint64 from, qint64 to) {
  QByteArray sql;
  const QString period = QStringLiteral(" and 日期 > %1 and 日期 < %2").arg(from).arg(to);
  const auto add = [&](const QString& statement) { sql += (statement + period + QStringLiteral(";\n")).toUtf8(); };
  for (const TurnoverSource& s : turnoverSources()) {
    const QString base = QStringLiteral("select sum(%1) from %2 where ").arg(s.amount, s.table) +
                         (s.kind.isEmpty() ? QStringLiteral("1") : QStringLiteral("类型 = '%1'").arg(s.kind));
    if (s.voucher) {
      add(base);
      continue;
    }
    add(base + QStringLiteral(" and 是否结款 is not null"));
    if (s.partsContain) {
      add(base + QStringLiteral(" and 是否结款 like '%赊账%'"));
      add(base + QStringLiteral(" and 是否结款 like '%已结款%'"));
    } else {
      add(base + QStringLiteral(" and 是否结款 = '赊账'"));
      add(base + QStringLiteral(" and 是否结款 = '已结款'"));
    }
  }
  return sql;
}

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  QApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{}, "turnover_1m")) return 1;
  AppContext& ctx = store.ctx();
  QString error;
  if (!benchrows::addDocuments(ctx.db(), kDocuments, &error)) {
    std::fprintf(stderr, "turnover_1m: no documents: %s\n", qPrintable(error));
    return 1;
  }

  // A period that holds every row: from the day before the first to a year after it.
  const QDateTime from = UnixTime::toDateTime(benchrows::kFirstStamp).addDays(-1);
  const QDateTime to = from.addYears(2);
  const QStringList shellArguments{ctx.databasePath()};
  const QByteArray sums = shellSums(UnixTime::fromDateTime(from), UnixTime::fromDateTime(to));
  // Both sides then read a file that is in the page cache.
  const double shellSeconds = timeShellWarm(shellArguments, sums);
  if (shellSeconds <= 0) return fail("turnover_1m: the sqlite3 shell failed");

  TurnoverWindow window(ctx);
  window.show();
  QApplication::processEvents();
  QPushButton* compute = bench::setReportPeriod(window, from, to);
  if (!compute) return fail("turnover_1m: no date boxes or button");

  double best = -1;
  for (int run = 0; run < 2; ++run) {
    const double seconds = bench::timeComputation(window, compute, &TurnoverWindow::computed, 600000);
    if (seconds < 0) return fail("turnover_1m: the computation did not end");
    best = best < 0 ? seconds : qMin(best, seconds);
  }
  if (window.chart().values.size() != kTurnoverLines || !store.interaction.messages.isEmpty())
    return fail("turnover_1m: no chart");
  bench::report(kName, QStringLiteral("vs_sqlite3"), best / shellSeconds, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("compute_s"), best, QStringLiteral("s"));
  std::fprintf(stderr, "turnover_1m: window %.3f s, sqlite3 shell %.3f s (20 sums)\n", best, shellSeconds);
  return 0;
}
