/*
 * Builds a fresh SQLite store full of generated rows for the benchmarks, and gives the matching
 * item names, sale order numbers and CSV lines that benchmarks use to find rows or to feed the
 * imports. The name and CSV helpers each seed their own std::mt19937_64 from their index, so a
 * given n always yields the same text. generateStore draws stock, contacts and sales from one
 * engine seeded with StoreSize::seed, so the order of its steps fixes the data. It creates the
 * schema and default rows, then inserts stock, customers, suppliers, log rows, sales and movements
 * inside one transaction, many rows per INSERT statement.
 */
#include "StoreGenerator.h"

#include <QDir>
#include <QFile>
#include <random>

#include "core/Database.h"
#include "core/ItemAbbreviation.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"

namespace {

// The stamp of the first generated sale: 2024-01-01 00:00:00.
constexpr qint64 kFirstSaleStamp = 1704038400;

// Each code unit here is one whole character, so word() can pick by index without splitting one.
const char16_t kSyllables[] =
    u"苹果可口乐安慕希红茶黄绿牛奶面包饼干矿泉水啤酒香肠方便瓜子花生糖巧克力洗发沐浴露牙膏毛巾纸";
// Changing an entry or the length of these lists changes the generated text, but not how many
// numbers each pick draws from the engine.
const char16_t* const kUnits[] = {u"瓶", u"箱", u"包", u"袋", u"个", u"盒"};
const char16_t* const kSizes[] = {u"500ml", u"1L", u"250g", u"24瓶", u"大号", u"小号", u"家庭装"};
const char16_t* const kStreets[] = {u"城东路", u"解放路", u"人民路", u"中山路", u"建设路"};

// Draws one engine number per character, taken modulo the character count that is measured at run
// time, so a word of length 3 uses three draws.
QString word(std::mt19937_64& rng, int length) {
  const int n = static_cast<int>(std::char_traits<char16_t>::length(kSyllables));
  QString s;
  for (int i = 0; i < length; ++i) s += QChar(kSyllables[rng() % n]);
  return s;
}

// N comes from the array itself, so a pick costs exactly one draw whatever the list's length.
template <size_t N>
QString pick(std::mt19937_64& rng, const char16_t* const (&list)[N]) {
  return QString::fromUtf16(list[rng() % N]);
}

// One draw gives 0..99999 fen, written as yuan with two decimals: 12345 gives "123.45" and 7 gives
// "0.07".
QString price(std::mt19937_64& rng) {
  const auto fen = static_cast<int>(rng() % 100000);
  return QString::number(fen / 100) + QLatin1Char('.') + QString::number(fen % 100).rightJustified(2, QLatin1Char('0'));
}

// Lets callers write "return fail(db, error)"; *error is set only when a pointer is given.
bool fail(Database& db, QString* error) {
  if (error) *error = db.lastError();
  return false;
}

}  // namespace

// A private engine seeded from n gives the same name for the same n, whatever generateStore has
// drawn before. The appended number keeps names distinct even when the three characters repeat, so
// 42 gives three characters followed by "42". The product wraps modulo 2^64.
QString generatedItemName(qint64 n) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(n) * 2654435761ULL + 1);
  return word(rng, 3) + QString::number(n);
}

// Eight comma-separated fields with no abbreviation: the 导入 name with two characters and n, a
// size, 型号 with 0..999, a unit, a quantity of 0..999, two prices, and 备注 with n.
QString generatedStockCsvLine(qint64 n, std::uint64_t seed) {
  std::mt19937_64 rng(seed * 1000003ULL + static_cast<std::uint64_t>(n));
  return QStringLiteral("导入%1%2,%3,型号%4,%5,%6,%7,%8,备注%9")
      .arg(word(rng, 2))
      .arg(n)
      .arg(pick(rng, kSizes))
      .arg(rng() % 1000)
      .arg(pick(rng, kUnits))
      .arg(rng() % 1000)
      .arg(price(rng), price(rng))
      .arg(n);
}

// The phone is 1380000 followed by a zero-padded draw, so a draw of 7 gives 13800000007; the
// address is a street plus 0..499 plus 号, and the discount is 1..10.
QString generatedContactCsvLine(qint64 n, std::uint64_t seed) {
  std::mt19937_64 rng(seed * 1000003ULL + static_cast<std::uint64_t>(n));
  return QStringLiteral("未分类,联系人%1%2,1380000%3,%4%5号,%6,备注%7")
      .arg(word(rng, 2))
      .arg(n)
      .arg(rng() % 10000, 4, 10, QLatin1Char('0'))
      .arg(pick(rng, kStreets))
      .arg(rng() % 500)
      .arg(rng() % 10 + 1)
      .arg(n);
}

// The stamp of sale n (one minute apart) followed by n%1000+1: n = 1001 gives "XS" + "1704098460"
// + "2". generateSales stores exactly this text, so any sale can be looked up by its index.
QString generatedSaleOrder(qint64 n) {
  return QStringLiteral("XS%1%2").arg(kFirstSaleStamp + n * 60).arg(n % 1000 + 1);
}

namespace {

// Sales of one line each, stored as submission stores them.
bool generateSales(Database& db, const StoreSize& size, std::mt19937_64& rng) {
  // At most 200 rows, nine parameters each, per statement; the last batch holds the remainder, so
  // 450 sales go in as 200, 200 and 50.
  const int batch = 200;
  for (qint64 done = 0; done < size.sales; done += batch) {
    const qint64 n = std::min<qint64>(batch, size.sales - done);
    QString sql = QStringLiteral("insert into 销售 values ");
    QVariantList values;
    for (qint64 i = 0; i < n; ++i) {
      const qint64 k = done + i;
      const qint64 quantity = qint64(rng() % 20 + 1);
      // The name index is drawn from 0..99999 whatever size.items is, so a sold item need not be a
      // row of 库存.
      const QString item = generatedItemName(qint64(rng() % 100000));
      // The price is fixed at 3.5, so 3 pieces give "10.5" and 4 give "14".
      const QString total = QString::number(quantity * 3.5);
      // One detail line of eight &-separated fields ending in \r\n, with the third and the last
      // left empty.
      const QString detail =
          QStringList{
              item,  pick(rng, kSizes), QString(), pick(rng, kUnits), QString::number(quantity), QStringLiteral("3.5"),
              total, QString()}
              .join(QLatin1Char('&')) +
          QStringLiteral("\r\n");
      sql += i ? QStringLiteral(",(?,?,?,?,?,?,?,?,?)") : QStringLiteral("(?,?,?,?,?,?,?,?,?)");
      // Nine values match the nine placeholders in the table's column order, since the insert
      // names no columns. Every tenth row (k%10 == 0) is on credit.
      values << generatedSaleOrder(k) << QStringLiteral("客户%1").arg(rng() % 5000) << detail << total << total
             << (k % 10 == 0 ? QStringLiteral("赊账") : QStringLiteral("已结款")) << QString()
             << kFirstSaleStamp + k * 60 << QStringLiteral("admin");
    }
    // Returns without touching the error text; generateStore turns this false into fail().
    if (!db.execute(sql, values)) return false;
  }
  return true;
}

}  // namespace

bool generateStore(const QString& dir, const StoreSize& size, QString* error) {
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(QStringLiteral("data.db"));
  // Removing the old file and its journal makes the open below start from an empty file, with no
  // leftover journal applied to it.
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
  Database db;
  if (!db.open(path, true)) return fail(db, error);
  // Bulk loading only: the journal is not needed while the file is being built.
  db.execute(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"));
  // Everything up to the commit below is one transaction.
  if (!db.begin()) return fail(db, error);
  for (const QString& statement : Schema::statements())
    if (!db.execute(statement)) return fail(db, error);
  if (!db.execute(QStringLiteral("insert into 账号(账号,密码,级别) values('admin',?1,'管理员')"),
                  {hashPassword(QStringLiteral("admin"))}) ||
      !db.execute(QStringLiteral("insert into 客户分类(父名称) values('未分类')")) ||
      !db.execute(QStringLiteral("insert into 供应商分类(父名称) values('未分类')")))
    return fail(db, error);

  // Stock, contacts and sales draw from this one engine in this order, so a change in the draws of
  // an earlier step changes every later row.
  std::mt19937_64 rng(size.seed);
  {
    // Rows go in batches of 200 per statement.
    const int batch = 200;
    for (qint64 done = 0; done < size.items; done += batch) {
      const qint64 n = std::min<qint64>(batch, size.items - done);
      QString sql = QStringLiteral("insert into 库存 values ");
      QVariantList values;
      for (qint64 i = 0; i < n; ++i) {
        // Row i of 库存 is named generatedItemName(i), which is what listsGeneratedStock compares
        // the last grid row against.
        const QString name = generatedItemName(done + i);
        sql += i ? QStringLiteral(",(?,?,?,?,?,?,?,?,?)") : QStringLiteral("(?,?,?,?,?,?,?,?,?)");
        values << name << ItemAbbreviation(name) << pick(rng, kSizes) << QStringLiteral("型号%1").arg(rng() % 1000)
               << pick(rng, kUnits) << static_cast<qint64>(rng() % 1000) << price(rng) << price(rng)
               << QStringLiteral("备注");
      }
      if (!db.execute(sql, values)) return fail(db, error);
    }
  }
  // The column list has six or seven entries depending on withDiscount, and the placeholder groups
  // follow it; names are the table name plus the index, such as 客户0 or 供应商12.
  const auto contacts = [&](const QString& table, qint64 count, bool withDiscount) {
    const int batch = 200;
    for (qint64 done = 0; done < count; done += batch) {
      const qint64 n = std::min<qint64>(batch, count - done);
      QString sql = QStringLiteral("insert into %1(类型,用户名,电话,地址,%2备注,操作员) values ")
                        .arg(table, withDiscount ? QStringLiteral("折扣,") : QString());
      QVariantList values;
      for (qint64 i = 0; i < n; ++i) {
        sql += (i ? QStringLiteral(",(") : QStringLiteral("(")) +
               (withDiscount ? QStringLiteral("?,?,?,?,?,?,?)") : QStringLiteral("?,?,?,?,?,?)"));
        values << QStringLiteral("未分类") << QStringLiteral("%1%2").arg(table).arg(done + i)
               << QStringLiteral("1380000%1").arg(rng() % 10000, 4, 10, QLatin1Char('0'))
               << pick(rng, kStreets) + QString::number(rng() % 500) + QStringLiteral("号");
        if (withDiscount) values << QString::number(rng() % 10 + 1);
        values << QStringLiteral("老客户") << QStringLiteral("admin");
      }
      if (!db.execute(sql, values)) return false;
    }
    return true;
  };
  if (!contacts(QStringLiteral("客户"), size.customers, true)) return fail(db, error);
  if (!contacts(QStringLiteral("供应商"), size.suppliers, false)) return fail(db, error);
  // Log rows draw nothing from the engine, so their count does not shift the sales generated after
  // them.
  for (qint64 done = 0; done < size.logRows; done += 200) {
    const qint64 n = std::min<qint64>(200, size.logRows - done);
    QString sql = QStringLiteral("insert into 日记(时间,事件,内容) values ");
    QVariantList values;
    for (qint64 i = 0; i < n; ++i) {
      sql += i ? QStringLiteral(",(?,?,?)") : QStringLiteral("(?,?,?)");
      values << qint64(1700000000 + done + i) << QStringLiteral("事件") << QStringLiteral("admin创建了销售单。");
    }
    if (!db.execute(sql, values)) return fail(db, error);
  }
  if (!generateSales(db, size, rng)) return fail(db, error);
  // Movements: sales of the stored items, in the order of 库存, as often as the count needs.
  for (qint64 done = 0; done < size.movements && size.items > 0;) {
    const qint64 n = std::min<qint64>(size.items, size.movements - done);
    if (!db.execute(QStringLiteral("insert into 出入库记录(物品名称,简称,规格,型号,单位,单价,数量,日期) "
                                   "select 物品名称,简称,规格,型号,单位,销售价,-(rowid%5+1),?1+rowid from 库存 "
                                   "order by rowid limit ?2"),
                    {qint64(1700000000) + done, n}))
      return fail(db, error);
    done += n;
  }
  if (!db.commit()) return fail(db, error);
  // Turns the journal back on once the file is built; the result is not checked.
  db.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
  return true;
}
