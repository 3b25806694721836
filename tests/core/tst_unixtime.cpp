/*
 * Tests UnixTime, which maps second-based stamps to date-times eight hours ahead of UTC (stamp 0
 * becomes eight o'clock on the epoch day) and back. It checks the display text, which drops
 * trailing zero parts, and the clock text, which has no leading zeros. It also checks stamps taken
 * from a SettableClock, and OperationLog rows written to 日记 with the clock's time, including
 * failure and a transaction that is not committed.
 */
#include <QTest>

#include "TestContext.h"
#include "core/OperationLog.h"
#include "core/UnixTime.h"

namespace {
// Builds a UTC date-time, with the time parts optional, for the expected values.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
}  // namespace

class UnixTimeTest : public QObject {
  Q_OBJECT

 private slots:
  void conversions_data() {
    QTest::addColumn<qint64>("stamp");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("display");
    QTest::newRow("seconds") << qint64(1734000000) << at(2024, 12, 12, 18, 40) << "2024年12月12日18时40分";
    QTest::newRow("epoch") << qint64(0) << at(1970, 1, 1, 8) << "1970年1月1日8时";
    QTest::newRow("with seconds") << qint64(1709600822) << at(2024, 3, 5, 9, 7, 2) << "2024年3月5日9时7分2秒";
    // Zero minutes and seconds are left out of the display, and at midnight the time part is
    // dropped altogether.
    QTest::newRow("whole hour") << qint64(1733997600) << at(2024, 12, 12, 18) << "2024年12月12日18时";
    QTest::newRow("midnight") << qint64(1733932800) << at(2024, 12, 12) << "2024年12月12日";
    // These stamps lie beyond the signed 32-bit range, so they check that nothing wraps around.
    QTest::newRow("after 2038") << qint64(2209017600) << at(2040, 1, 1, 16) << "2040年1月1日16时";
    QTest::newRow("far future") << qint64(4001212800) << at(2096, 10, 16, 16) << "2096年10月16日16时";
  }
  void conversions() {
    QFETCH(qint64, stamp);
    QFETCH(QDateTime, dateTime);
    QCOMPARE(UnixTime::toDateTime(stamp), dateTime);
    QCOMPARE(UnixTime::fromDateTime(dateTime), stamp);
    QTEST(UnixTime::displayText(stamp), "display");
  }

  void thirteenDigitStampReadsAsSeconds() {
    // A thirteen-digit value is taken as milliseconds, and the extra 123 ms are dropped.
    QCOMPARE(UnixTime::toDateTime(1734000000123LL), UnixTime::toDateTime(1734000000));
  }

  void fractionsAreTruncated() { QCOMPARE(UnixTime::fromDateTime(at(2024, 12, 12, 18, 40, 0, 999)), 1734000000); }

  void clockText_data() {
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("text");
    QTest::newRow("no leading zeros") << at(2024, 3, 5, 9, 7, 2) << "2024-3-5 9:7:2";
    QTest::newRow("two digits") << at(2024, 12, 31, 23, 59, 58) << "2024-12-31 23:59:58";
    QTest::newRow("midnight") << at(2025, 1, 1) << "2025-1-1 0:0:0";
  }
  void clockText() {
    QFETCH(QDateTime, dateTime);
    QTEST(UnixTime::clockText(dateTime), "text");
  }

  void currentStampFollowsTheClock() {
    SettableClock clock(at(2024, 12, 12, 18, 40, 0, 123));
    QCOMPARE(UnixTime::currentStampText(clock), QStringLiteral("1734000000"));
    clock.set(at(2050, 6, 1, 8));
    QCOMPARE(UnixTime::currentStamp(clock), UnixTime::fromDateTime(at(2050, 6, 1, 8)));
    // The current stamp is a 64-bit value, above 2147483647, the largest signed 32-bit number.
    QVERIFY(UnixTime::currentStamp(clock) > 2147483647LL);
  }

  void logRowIsWritten() {
    TestContext t;
    t.createStore();
    t.clock().set(at(2024, 12, 12, 18, 40));
    QVERIFY(t.ctx().log().write(LogClass::Notice, QStringLiteral("admin注销了系统。")));
    RecordSet rs;
    QVERIFY(rs.prepare(QStringLiteral("select * from 日记"), t.db()));
    QVERIFY(rs.step());
    QCOMPARE(rs.integer(QStringLiteral("时间")), 1734000000);
    QCOMPARE(rs.text(QStringLiteral("事件")), QStringLiteral("提示"));
    QCOMPARE(rs.text(QStringLiteral("内容")), QStringLiteral("admin注销了系统。"));
    // A successful log write shows no message to the user.
    QVERIFY(t.ui().messages().isEmpty());
  }

  void failedLogRowShowsTheEngineErrorAndGoesOn() {
    TestContext t;
    t.createStore();
    // Dropping the 日记 table makes the next log write fail.
    QVERIFY(t.db().dropTable(QStringLiteral("日记")));
    QVERIFY(!t.ctx().log().write(LogClass::Event, QStringLiteral("句子")));
    // The failure shows exactly one message, with the engine's error text and no icon, and the
    // caller gets false.
    QCOMPARE(t.ui().messages().size(), 1);
    QCOMPARE(t.ui().lastMessage().title, QStringLiteral("记录日记失败，不影响数据"));
    QVERIFY(t.ui().lastMessage().text.contains(QStringLiteral("no such table")));
    QCOMPARE(t.ui().lastMessage().icon, MessageIcon::None);
  }

  void logRowJoinsTheCallersTransaction() {
    TestContext t;
    t.createStore();
    {
      Transaction tx(t.db());
      // The transaction ends without a commit, and the log row it wrote is rolled back with it.
      t.ctx().log().write(LogClass::Event, QStringLiteral("丢弃"));
    }
    QCOMPARE(t.rowCount(QStringLiteral("日记")), 0);
  }
};

QTEST_GUILESS_MAIN(UnixTimeTest)
#include "tst_unixtime.moc"
