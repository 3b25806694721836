// Kills the program with SIGKILL at random moments while it stores documents, and checks the
// store after every kill.
//
// The parent makes a store of 200 items, then starts this program again as a child that stores
// documents of all six modes through the routine the document window runs on 提交, continuing
// from the number of documents already stored. After a random delay the parent kills the child
// (unless it finished first) and checks:
//   - PRAGMA integrity_check gives "ok";
//   - the stored documents hold exactly as many lines in their 详情 as 出入库记录 has rows, so no
//     document was stored without its movement rows, nor movement rows without their document;
//   - the stock of every item equals its starting stock plus the sum of its movement rows;
//   - no two stored documents or vouchers share an order number. Each is numbered as its window
//     numbers it when it opens (the day's counter in 配置.ini and the numbers stored today), and
//     a kill between storing a document and advancing the counter must not make the next one
//     take the same number.
// This goes on until the asked number of documents is stored. Prints "crash_documents FIGURE
// VALUE UNIT" lines: documents stored, kills that hit a running child, kills that left a journal
// (the child was writing), failed checks.
//
// Receipt and payment vouchers follow the documents in the same way; each must be stored whole
// (its 开单 row with its own amount, told by its remark) or not at all, and never twice.
//
// Usage: crash_documents [DOCUMENTS] [SEED] [VOUCHERS]      (200, the time and 50 by default)
//        crash_documents --child DIR DOCUMENTS VOUCHERS     (the child; not for people)

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

#include "GeneratedStore.h"
#include "core/DocumentKind.h"
#include "core/UnixTime.h"
#include "documents/DetailText.h"
#include "documents/DocumentMode.h"
#include "documents/DocumentSubmission.h"
#include "vouchers/Voucher.h"

namespace {

constexpr qint64 kItems = 200;
constexpr qint64 kStartingStock = 100000;
const char* const kName = "crash_documents";
const char* const kDocumentTables[] = {"采购", "销售", "退货", "换货"};

// A small look at the store with the SQLite C interface, so that the checks do not share any code
// with what they check. It opens the store for writing only because a killed writer leaves a hot
// journal behind, which the next connection must roll back before it can read; it writes nothing
// of its own.
class StoreReader {
 public:
  explicit StoreReader(const QString& path) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~StoreReader() { sqlite3_close(db_); }
  StoreReader(const StoreReader&) = delete;
  StoreReader& operator=(const StoreReader&) = delete;

  bool isOpen() const { return db_ != nullptr; }

  // Every row of the query as texts; false when it cannot run to the end.
  bool rows(const char* sql, QList<QStringList>* out) const {
    out->clear();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", kName, sqlite3_errmsg(db_));
      return false;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      QStringList row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        row << QString::fromUtf8(text ? text : "");
      }
      out->append(row);
    }
    if (step != SQLITE_DONE) std::fprintf(stderr, "%s: %s\n", kName, sqlite3_errmsg(db_));
    sqlite3_finalize(statement);
    return step == SQLITE_DONE;
  }

  qint64 number(const char* sql) const {
    QList<QStringList> result;
    if (!rows(sql, &result) || result.isEmpty() || result.first().isEmpty()) return -1;
    return result.first().first().toLongLong();
  }

 private:
  sqlite3* db_ = nullptr;
};

qint64 storedDocuments(const StoreReader& store) {
  qint64 total = 0;
  for (const char* table : kDocumentTables) {
    const qint64 n = store.number(QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(table)).toUtf8());
    if (n < 0) return -1;
    total += n;
  }
  return total;
}

// The n-th document: the modes in turn, one to four lines per grid over the generated items,
// quantities 1 to 5 (the starting stock is large, so no line is refused).
DocumentDraft draftOf(qint64 n) {
  const DocumentModeFacts& mode = documentModes()[static_cast<std::size_t>(n % 6)];
  DocumentDraft d;
  d.mode = mode.mode;
  d.party = QStringLiteral("对象%1").arg(n % 7);
  for (qsizetype g = 0; g < mode.grids.size(); ++g) {
    QList<DetailLine> lines;
    const int count = 1 + static_cast<int>((n + g) % 4);
    for (int i = 0; i < count; ++i) {
      DetailLine l;
      const qint64 item = (n * 37 + g * 11 + i * 53) % kItems;
      const int quantity = 1 + static_cast<int>((n + i) % 5);
      l.fields = {generatedItemName(item),         QStringLiteral("规格"),
                  QStringLiteral("型号"),          QStringLiteral("个"),
                  QString::number(quantity),       QStringLiteral("2.5"),
                  QString::number(quantity * 2.5), QStringLiteral("第%1行").arg(i + 1)};
      lines << l;
    }
    d.grids << lines;
  }
  d.total = QStringLiteral("10");
  d.actual = QStringLiteral("10");
  d.payment = n % 3 == 0 ? Payment::Credit : Payment::Paid;
  d.operatorName = QStringLiteral("admin");
  return d;
}

// The n-th voucher: receipts and payments in turn, an amount of its own.
VoucherDraft voucherOf(qint64 n) {
  return VoucherDraft{QString(), QStringLiteral("对象%1").arg(n % 5), QStringLiteral("%1.5").arg(n + 1),
                      QStringLiteral("第%1张").arg(n + 1)};
}
const VoucherKind& voucherKindOf(qint64 n) {
  return *voucherKind(n % 2 == 0 ? QStringLiteral("收款") : QStringLiteral("付款"));
}

// The child: stores documents until `target` are stored, then vouchers until `vouchers` are.
int runChild(const QString& dir, qint64 target, qint64 vouchers) {
  benchstore::QuietInteraction interaction;
  SystemClock clock;
  AppContext ctx(dir, clock, interaction);
  if (!benchstore::openStore(ctx)) return 3;
  qint64 next = 0;
  {
    StoreReader reader(ctx.databasePath());
    next = storedDocuments(reader);
  }
  if (next < 0) return 3;
  for (qint64 n = next; n < target; ++n) {
    // Numbered as the document window numbers it when it opens.
    DocumentDraft draft = draftOf(n);
    const DocumentKind kind = documentModeFacts(draft.mode)->kind;
    draft.orderNumber = composeOrderNumber(kind, UnixTime::currentStamp(clock),
                                           NextDailySequence(ctx.settings(), clock, kind, ctx.db()));
    const SubmissionResult result = submitDocument(ctx, draft);
    if (!result.stored) {
      for (const Message& m : result.messages) std::fprintf(stderr, "%s: %s\n", kName, qPrintable(m.text));
      return 2;
    }
  }
  qint64 nextVoucher = 0;
  {
    StoreReader reader(ctx.databasePath());
    nextVoucher = reader.number("select count(*) from 开单");
  }
  if (nextVoucher < 0) return 3;
  for (qint64 n = nextVoucher; n < vouchers; ++n) {
    VoucherDraft draft = voucherOf(n);
    draft.number = composeVoucherNumber(ctx, voucherKindOf(n));
    const Outcome outcome = submitVoucher(ctx, voucherKindOf(n), draft);
    if (!outcome.ok) {
      std::fprintf(stderr, "%s: %s\n", kName, qPrintable(outcome.message.text));
      return 2;
    }
  }
  return 0;
}

// The checks after a kill; the reasons of failed checks go to stderr.
bool storeIsSound(const QString& path, const QHash<QString, qint64>& startingStock) {
  StoreReader store(path);
  if (!store.isOpen()) {
    std::fprintf(stderr, "%s: the store does not open\n", kName);
    return false;
  }
  QList<QStringList> rows;
  if (!store.rows("PRAGMA integrity_check", &rows) || rows.isEmpty() || rows.first().value(0) != QLatin1String("ok")) {
    std::fprintf(stderr, "%s: integrity_check is not ok\n", kName);
    return false;
  }
  qint64 detailLines = 0;
  for (const char* table : kDocumentTables) {
    if (!store.rows(QStringLiteral("select 详情 from [%1]").arg(QString::fromUtf8(table)).toUtf8(), &rows))
      return false;
    for (const QStringList& row : rows) {
      const DetailParts parts = readDetailText(row.value(0));
      detailLines += parts.lines.size() + parts.given.size();
    }
  }
  const qint64 movements = store.number("select count(*) from 出入库记录");
  if (movements != detailLines) {
    std::fprintf(stderr, "%s: %lld lines in the documents, %lld movement rows\n", kName,
                 static_cast<long long>(detailLines), static_cast<long long>(movements));
    return false;
  }
  if (!store.rows("select k.物品名称, k.数量, (select coalesce(sum(m.数量), 0) from 出入库记录 m "
                  "where m.物品名称 = k.物品名称) from 库存 k",
                  &rows))
    return false;
  for (const QStringList& row : rows) {
    const qint64 expected = startingStock.value(row[0]) + row[2].toLongLong();
    if (row[1].toLongLong() != expected) {
      std::fprintf(stderr, "%s: %s has %s in stock, %lld expected\n", kName, qPrintable(row[0]), qPrintable(row[1]),
                   static_cast<long long>(expected));
      return false;
    }
  }
  // Every voucher row whole, with its own amount, none twice.
  if (!store.rows("select 备注, 金额 from 开单", &rows)) return false;
  QSet<QString> remarks;
  for (const QStringList& row : rows) {
    const qint64 n = QStringView(row[0]).sliced(1, row[0].size() - 2).toLongLong() - 1;
    if (remarks.contains(row[0]) || row[0] != voucherOf(n).remark || row[1] != voucherOf(n).amount) {
      std::fprintf(stderr, "%s: voucher row %s %s is wrong or twice\n", kName, qPrintable(row[0]), qPrintable(row[1]));
      return false;
    }
    remarks.insert(row[0]);
  }
  // No order number given twice, among the documents and the vouchers.
  QHash<QString, int> numbers;
  for (const char* table : {"采购", "销售", "退货", "换货", "开单"}) {
    if (!store.rows(QStringLiteral("select 订单号 from [%1]").arg(QString::fromUtf8(table)).toUtf8(), &rows))
      return false;
    for (const QStringList& row : rows) ++numbers[row.value(0)];
  }
  for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
    if (it.value() > 1) {
      std::fprintf(stderr, "%s: order number %s stored %d times\n", kName, qPrintable(it.key()), it.value());
      return false;
    }
  }
  return true;
}

int runParent(qint64 target, qint64 vouchers, unsigned seed) {
  QTemporaryDir dir;
  StoreSize size;
  size.items = kItems;
  QString error;
  if (!dir.isValid() || !generateStore(dir.path(), size, &error)) {
    std::fprintf(stderr, "%s: no store: %s\n", kName, qPrintable(error));
    return 1;
  }
  const QString path = QDir(dir.path()).filePath(QStringLiteral("data.db"));
  {
    // A large starting stock, so that no line is refused for want of stock.
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const QByteArray sql = QStringLiteral("update 库存 set 数量 = %1").arg(kStartingStock).toUtf8();
    const bool updated = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!updated) return benchstore::fail("crash_documents: the starting stock was not written");
  }
  QHash<QString, qint64> startingStock;
  for (qint64 i = 0; i < kItems; ++i) startingStock.insert(generatedItemName(i), kStartingStock);

  std::mt19937 random(seed);
  // The delay before the kill: long enough that a child gets through its start-up and some
  // documents, short enough that most children die in the middle of one.
  std::uniform_int_distribution<int> delayMs(10, 120);
  const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
  const QByteArray dirArg = QFile::encodeName(dir.path());
  const QByteArray targetArg = QByteArray::number(target);
  const QByteArray vouchersArg = QByteArray::number(vouchers);
  int kills = 0;
  int killsInWrite = 0;
  int runs = 0;
  int failedChecks = 0;
  qint64 stored = 0;
  qint64 storedVouchers = 0;
  while ((stored < target || storedVouchers < vouchers) && runs < 100000) {
    ++runs;
    const pid_t child = fork();
    if (child < 0) return benchstore::fail("crash_documents: fork failed");
    if (child == 0) {
      execl(self.constData(), self.constData(), "--child", dirArg.constData(), targetArg.constData(),
            vouchersArg.constData(), static_cast<char*>(nullptr));
      _exit(127);
    }
    usleep(static_cast<useconds_t>(delayMs(random)) * 1000);
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ++kills;
      // A journal left behind: the kill came while a document was being written.
      if (QFileInfo(path + QStringLiteral("-journal")).size() > 0) ++killsInWrite;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s: the child ended with status %d\n", kName, status);
      return 1;
    }
    if (!storeIsSound(path, startingStock)) ++failedChecks;
    StoreReader reader(path);
    stored = storedDocuments(reader);
    storedVouchers = reader.number("select count(*) from 开单");
    if (stored < 0 || storedVouchers < 0) return benchstore::fail("crash_documents: the documents cannot be counted");
  }
  bench::report(QString::fromUtf8(kName), QStringLiteral("documents_stored"), static_cast<double>(stored),
                QStringLiteral("documents"), 0);
  bench::report(QString::fromUtf8(kName), QStringLiteral("vouchers_stored"), static_cast<double>(storedVouchers),
                QStringLiteral("vouchers"), 0);
  bench::report(QString::fromUtf8(kName), QStringLiteral("kills"), kills, QStringLiteral("kills"), 0);
  bench::report(QString::fromUtf8(kName), QStringLiteral("kills_in_write"), killsInWrite, QStringLiteral("kills"), 0);
  bench::report(QString::fromUtf8(kName), QStringLiteral("failed_checks"), failedChecks, QStringLiteral("checks"), 0);
  return failedChecks == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.value(1) == QLatin1String("--child"))
    return runChild(args.value(2), args.value(3).toLongLong(), args.value(4).toLongLong());
  const qint64 target = args.size() > 1 ? args.value(1).toLongLong() : 200;
  const unsigned seed = args.size() > 2 ? args.value(2).toUInt() : static_cast<unsigned>(time(nullptr));
  const qint64 vouchers = args.size() > 3 ? args.value(3).toLongLong() : 50;
  std::fprintf(stderr, "%s: %lld documents, %lld vouchers, seed %u\n", kName, static_cast<long long>(target),
               static_cast<long long>(vouchers), seed);
  return runParent(target, vouchers, seed);
}
