/*
 * Fills the document tables and the stock movement log with made-up rows for the report
 * benchmarks. The rows are built inside SQLite from a recursive count, so none of them pass
 * through C++. Each function does its inserts in one transaction, rolls back when any insert
 * fails, and puts the database's last error into *error when a pointer is given.
 */
#include "ReportRows.h"

#include <QVariantList>

#include "core/Database.h"

namespace benchrows {

namespace {

bool run(Database& db, const QString& sql, const QVariantList& params, QString* error) {
  if (db.execute(sql, params)) return true;
  if (error) *error = db.lastError();
  return false;
}

// The rows 0 .. n-1 of a recursive count, as the source of an insert.
QString counted(const QString& insert) {
  // ?1 is the row count, so a count of 3 gives i = 0, 1 and 2.
  return QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i + 1 < ?1) ") + insert;
}

}  // namespace

bool addDocuments(Database& db, qint64 count, QString* error) {
  // Shares of the whole: 采购 25%, 销售 35%, 退货 10%, 换货 10%, 开单 20%.
  const qint64 purchases = count / 4;
  const qint64 sales = count * 35 / 100;
  const qint64 returns = count / 10;
  const qint64 exchanges = count / 10;
  const qint64 vouchers = count - purchases - sales - returns - exchanges;
  // Amount: two decimals from -50 to 9949.99, every 97th row no number. State: NULL, 赊账,
  // 已结款, or a text holding one of them.
  const QString amount =
      QStringLiteral("case when i % 97 = 0 then '面议' else printf('%.2f', ((i * 7919) % 1000000) / 100.0 - 50) end");
  const QString state = QStringLiteral(
      "case i % 6 when 0 then null when 1 then '赊账' when 2 then '已结款' when 3 then '赊账' "
      "when 4 then '已结款' else '部分赊账' end");
  // ?2 is kFirstStamp, and each row lies 30 after the one before; the per-table offsets of 7, 11,
  // 13 and 17 keep the tables' dates from coinciding.
  const QString date = QStringLiteral("?2 + (i * 30)");
  if (!db.begin()) {
    if (error) *error = db.lastError();
    return false;
  }
  // && stops at the first insert that fails, and run has already stored its error by then.
  const bool ok =
      run(db,
          counted(QStringLiteral("insert into 采购(订单号,供应商,总金额,实付,是否结款,日期,操作员) "
                                 "select 'CG' || i, '供应商' || (i % 50), %1, %1, %2, %3, 'admin' from n")
                      .arg(amount, state, date)),
          {purchases, kFirstStamp}, error) &&
      run(db,
          counted(QStringLiteral("insert into 销售(订单号,客户,总金额,实收,是否结款,日期,操作员) "
                                 "select 'XS' || i, '客户' || (i % 50), %1, %1, %2, %3 + 7, 'admin' from n")
                      .arg(amount, state, date)),
          {sales, kFirstStamp}, error) &&
      run(db,
          counted(QStringLiteral("insert into 退货(订单号,类型,退货人,总金额,实退,是否结款,日期,操作员) "
                                 "select 'TH' || i, case i % 2 when 0 then '客户退货' else '供应商退货' end, "
                                 "'某人', %1, %1, %2, %3 + 11, 'admin' from n")
                      .arg(amount, state, date)),
          {returns, kFirstStamp}, error) &&
      run(db,
          counted(QStringLiteral("insert into 换货(订单号,类型,换货人,差价,实收付,是否结款,日期,操作员) "
                                 "select 'HH' || i, case i % 2 when 0 then '客户换货' else '供应商换货' end, "
                                 "'某人', %1, %1, %2, %3 + 13, 'admin' from n")
                      .arg(amount, state, date)),
          {exchanges, kFirstStamp}, error) &&
      run(db,
          counted(QStringLiteral("insert into 开单(订单号,类型,对象,金额,日期,操作员) "
                                 "select 'KD' || i, case i % 2 when 0 then '收款单' else '付款单' end, "
                                 "'某人', %1, %2 + 17, 'admin' from n")
                      .arg(amount, date)),
          {vouchers, kFirstStamp}, error);
  if (!ok) {
    // Rolling back means a failure never leaves only some of the tables filled.
    db.rollback();
    return false;
  }
  if (db.commit()) return true;
  if (error) *error = db.lastError();
  return false;
}

bool addMovements(Database& db, qint64 count, qint64 items, QString* error) {
  if (!db.begin()) {
    if (error) *error = db.lastError();
    return false;
  }
  // Names in a scattered order, so the first appearances are not sorted.
  const QString insert = QStringLiteral(
      "insert into 出入库记录(物品名称,简称,规格,型号,单位,单价,数量,日期) "
      "select '商品' || ((i * 7919) % ?3), 'SP' || ((i * 7919) % ?3), '规格' || (i % 7), '型号' || (i % 13), "
      "substr('个箱瓶包', (i / ?3) % 4 + 1, 1), printf('%.2f', (i % 1000) / 10.0), (i % 21) - 5, ?2 + i * 6 "
      "from n");
  // ?1 is count, ?2 is kFirstStamp and ?3 is items. With 100 items, i = 1 names 商品19 (7919 % 100).
  // The unit changes every `items` rows, quantities run from -5 to 15, and prices from 0.00 to
  // 99.90.
  if (!run(db, counted(insert), {count, kFirstStamp, items}, error)) {
    db.rollback();
    return false;
  }
  if (db.commit()) return true;
  if (error) *error = db.lastError();
  return false;
}

}  // namespace benchrows
