// Stores a sale of 50 lines through the routine the document window runs on 提交, on a store of a
// million items and a million stock movements, and compares it with the sqlite3 shell running the
// same statements (the stock read, the stock update and the movement row of each line, then the
// document row) in one transaction on the same file.

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "GeneratedStore.h"
#include "core/ItemAbbreviation.h"
#include "core/UnixTime.h"
#include "documents/DocumentSubmission.h"

namespace {

constexpr qint64 kItems = 1000000;
constexpr int kLines = 50;
constexpr int kRounds = 5;
const QString kName = QStringLiteral("submit_50_lines_1m");

// The items of a round's lines, spread over the whole stock.
qint64 itemOf(int round, int line) {
  return (qint64(line) * 19997 + qint64(round) * 7919) % kItems;
}

DocumentDraft saleDraft(int round) {
  DocumentDraft d;
  d.mode = QStringLiteral("销售");
  d.orderNumber = QStringLiteral("XS1700000000%1").arg(round + 1);
  d.party = QStringLiteral("客户0");
  QList<DetailLine> lines;
  for (int i = 0; i < kLines; ++i) {
    DetailLine l;
    l.fields = {generatedItemName(itemOf(round, i)),
                QStringLiteral("500ml"),
                QStringLiteral("型号1"),
                QStringLiteral("瓶"),
                QStringLiteral("1"),
                QStringLiteral("3.5"),
                QStringLiteral("3.5"),
                QString()};
    lines << l;
  }
  d.grids = {lines};
  d.total = QStringLiteral("175");
  d.actual = QStringLiteral("175");
  d.payment = Payment::Paid;
  d.operatorName = QStringLiteral("admin");
  return d;
}

QString literal(const QString& text) {
  return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The statements of a round for the shell, with the values written in.
QByteArray shellScript(int round, qint64 stamp) {
  const DocumentDraft d = saleDraft(round);
  QString sql = QStringLiteral("BEGIN IMMEDIATE TRANSACTION;\n");
  QString detail;
  for (const DetailLine& l : d.grids.first()) {
    const QString name = literal(l.fields[0]);
    sql += QStringLiteral("select 数量 from 库存 where 物品名称=%1;\n").arg(name);
    sql += QStringLiteral("update 库存 set 数量=数量-1 where 物品名称=%1;\n").arg(name);
    sql += QStringLiteral(
               "insert into 出入库记录(物品名称,简称,规格,型号,单位,单价,数量,日期) "
               "values(%1,%2,'500ml','型号1','瓶','3.5',-1,%3);\n")
               .arg(name, literal(ItemAbbreviation(l.fields[0])))
               .arg(stamp);
    detail += detailLineText(l);
  }
  sql += QStringLiteral(
             "insert into 销售(订单号,客户,详情,总金额,实收,是否结款,备注,日期,操作员) "
             "values(%1,'客户0',%2,'175','175','已结款','',%3,'admin');\n")
             .arg(literal(d.orderNumber + QStringLiteral("S")), literal(detail))
             .arg(stamp);
  sql += QStringLiteral("COMMIT TRANSACTION;\n");
  return sql.toUtf8();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  StoreSize size;
  size.items = kItems;
  size.customers = 1;
  size.movements = 1000000;
  if (!store.create(size, "submit_50_lines_1m")) return 1;
  AppContext& ctx = store.ctx();
  const qint64 stamp = UnixTime::currentStamp(ctx.clock());

  // One round each way first, so both sides find the file in the page cache.
  if (!submitDocument(ctx, saleDraft(kRounds)).stored) return fail("submit_50_lines_1m: the sale was not stored");
  if (timeShell({ctx.databasePath()}, shellScript(kRounds, stamp)) < 0)
    return fail("submit_50_lines_1m: the sqlite3 shell failed");

  std::vector<double> ours;
  std::vector<double> shell;
  for (int round = 0; round < kRounds; ++round) {
    const DocumentDraft draft = saleDraft(round);
    bench::Stopwatch stopwatch;
    const SubmissionResult result = submitDocument(ctx, draft);
    ours.push_back(stopwatch.seconds());
    if (!result.stored || !result.messages.isEmpty()) return fail("submit_50_lines_1m: the sale was not stored");
    const double seconds = timeShell({ctx.databasePath()}, shellScript(round, stamp));
    if (seconds <= 0) return fail("submit_50_lines_1m: the sqlite3 shell failed");
    shell.push_back(seconds);
  }
  if (!store.interaction.messages.isEmpty()) return fail("submit_50_lines_1m: the program showed a message");

  const double oursSeconds = median(ours);
  const double shellSeconds = median(shell);
  bench::report(kName, QStringLiteral("submit_s"), oursSeconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("vs_sqlite3"), oursSeconds / shellSeconds, QStringLiteral("x"), 2);
  std::fprintf(stderr, "submit_50_lines_1m: submission %.4f s, sqlite3 shell %.4f s (medians of %d)\n", oursSeconds,
               shellSeconds, kRounds);
  return 0;
}
