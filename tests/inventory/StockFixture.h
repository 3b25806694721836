#pragma once

#include <QStringList>
#include <QVariantList>

#include "TestContext.h"

// A few stock rows for the inventory tests, in the columns of 库存: 物品名称, 简称, 规格, 型号,
// 单位, 数量, 成本价, 销售价, 备注. A null QVariant stores NULL.
inline QList<QVariantList> sampleStock() {
  const QVariant null;
  return {
      {"可乐", "KL", "500ml", "瓶装", "瓶", 10, "2.5", "3.5", "夏季"},
      {"红茶", "HC", "250ml", "盒装", "盒", 5, "1.8", "", null},
      {"黄茶", "HC", "1kg", "散装", "斤", 0, null, "40", "新到"},
      {"Abc饼干", null, "100g", "袋装", "袋", 7, "3", "5", "100%全麦"},
      {"矿泉水", "KQS", "550ml", "箱装", "箱", -2, "20", "30", "夏_季"},
  };
}

inline void addStockRows(TestContext& t, const QList<QVariantList>& rows) {
  for (const QVariantList& row : rows) {
    QVERIFY2(t.db().execute(QStringLiteral("insert into 库存(物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注) "
                                           "values(?1,?2,?3,?4,?5,?6,?7,?8,?9)"),
                            row),
             qPrintable(t.db().lastError()));
  }
}

// The names of 库存 in stored order.
inline QStringList stockNames(TestContext& t) {
  QStringList names;
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select 物品名称 from 库存 order by rowid"), t.db())) return {QStringLiteral("?")};
  while (rs.step()) names << rs.text(1);
  return names;
}

// The 日记 rows as "class|sentence", oldest first.
inline QStringList logRows(TestContext& t) {
  QStringList rows;
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select 事件, 内容 from 日记 order by rowid"), t.db())) return {QStringLiteral("?")};
  while (rs.step()) rows << rs.text(1) + QLatin1Char('|') + rs.text(2);
  return rows;
}

// Makes every `operation` ("insert", "update" or "delete") on 库存 fail with the engine message
// "库存已锁定".
inline void lockStock(TestContext& t, const QString& operation) {
  QVERIFY2(t.db().execute(QStringLiteral("create trigger 锁定_%1 before %1 on 库存 begin select raise(abort, "
                                         "'库存已锁定'); end")
                              .arg(operation)),
           qPrintable(t.db().lastError()));
}
