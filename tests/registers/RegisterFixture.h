#pragma once

#include <QDateTime>
#include <QString>
#include <QTest>

#include "TestContext.h"
#include "core/Database.h"
#include "core/UnixTime.h"

// Stored documents for the register tests, written straight into their tables.
namespace registerfixture {

// 2024-03-05 09:00:00, the moment the fixture's documents are stamped from.
inline qint64 baseStamp() {
  return UnixTime::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
}

// A sale: 订单号, 客户, 详情, 总金额, 实收, 是否结款, 备注, 日期, 操作员.
inline void addSale(TestContext& t, const QString& order, const QString& customer, const QString& status, qint64 stamp,
                    const QString& remark = {}, const QString& detail = {}) {
  QVERIFY2(t.db().execute(QStringLiteral("insert into 销售 values(?1,?2,?3,'10','8',?4,?5,?6,'admin')"),
                          {order, customer, detail, status, remark, stamp}),
           qPrintable(t.db().lastError()));
}

// `count` sales numbered XS0001, XS0002, ... one second apart, all paid.
inline void addSales(TestContext& t, int count) {
  QVERIFY(t.db().begin());
  for (int i = 1; i <= count; ++i) {
    addSale(t, QStringLiteral("XS%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i),
            QStringLiteral("已结款"), baseStamp() + i);
  }
  QVERIFY(t.db().commit());
}

// A voucher of 开单: 订单号, 类型, 对象, 金额, 备注, 日期, 操作员.
inline void addVoucher(TestContext& t, const QString& order, const QString& type, const QString& party,
                       const QString& amount, qint64 stamp) {
  QVERIFY(t.db().execute(QStringLiteral("insert into 开单 values(?1,?2,?3,?4,'',?5,'admin')"),
                         {order, type, party, amount, stamp}));
}

// An exchange: 订单号, 类型, 换货人, 详情, 差价, 实收付, 是否结款, 备注, 日期, 操作员.
inline void addExchange(TestContext& t, const QString& order, const QString& person, qint64 stamp) {
  QVERIFY(t.db().execute(QStringLiteral("insert into 换货 values(?1,'客户换货',?2,'','5','5','已结款','',?3,'admin')"),
                         {order, person, stamp}));
}

}  // namespace registerfixture
