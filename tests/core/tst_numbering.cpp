/*
 * Checks document kinds and the daily sequence numbers kept per kind in a Settings file.
 * NextDailySequence only reads the number that the next document of a kind would get, and
 * AdvanceDailySequence stores it. Each kind has its own counter in the 次数 group, keyed by the
 * kind's Chinese name. One 当天 entry holds the day of the month, shared by all kinds. A
 * SettableClock drives the date so that day changes can be tested. A forked process checks that
 * two programs advancing one counter lose no step.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>

#include "core/Clock.h"
#include "core/DocumentKind.h"
#include "core/Settings.h"

// Lets DocumentKind be a column type in the data-driven rows.
Q_DECLARE_METATYPE(DocumentKind)

namespace {
QDateTime day(int y, int m, int d) {
  // Every helper date is at 10:00 UTC, so only the calendar day differs between calls.
  return QDateTime(QDate(y, m, d), QTime(10, 0), Qt::UTC);
}
}  // namespace

class NumberingTest : public QObject {
  Q_OBJECT

 private slots:
  void kinds_data() {
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("1") << DocumentKind::Purchase << "采购"
                       << "CG";
    QTest::newRow("2") << DocumentKind::Sale << "销售"
                       << "XS";
    QTest::newRow("3") << DocumentKind::CustomerReturn << "客户退货"
                       << "KFTF";
    QTest::newRow("4") << DocumentKind::CustomerExchange << "客户换货"
                       << "KFHH";
    QTest::newRow("5") << DocumentKind::SupplierReturn << "供应商退货"
                       << "GYSTF";
    QTest::newRow("6") << DocumentKind::SupplierExchange << "供应商换货"
                       << "GYSHH";
    QTest::newRow("7") << DocumentKind::Receipt << "收款单"
                       << "SK";
    QTest::newRow("8") << DocumentKind::Payment << "付款单"
                       << "FK";
  }
  void kinds() {
    QFETCH(DocumentKind, kind);
    QFETCH(QString, name);
    QTEST(documentKindName(kind), "name");
    QTEST(documentKindPrefix(kind), "prefix");
    DocumentKind back{};
    QVERIFY(documentKindFromName(name, &back));
    // The name maps back to the same kind, so for these eight the names and kinds pair one to one.
    QCOMPARE(back, kind);
  }

  void orderNumber() {
    // The number is the kind prefix, then the given timestamp digits, then the sequence text: XS +
    // 1734000000 + 12.
    QCOMPARE(composeOrderNumber(DocumentKind::Sale, 1734000000, QStringLiteral("12")),
             QStringLiteral("XS173400000012"));
    // A name outside the table is refused, and a null output pointer is allowed for that check.
    QVERIFY(!documentKindFromName(QStringLiteral("退货"), nullptr));
  }

  void firstUseAndSameDay() {
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("配置.ini")));
    SettableClock clock(day(2024, 3, 5));
    // On a fresh file each of the eight kinds starts at 1.
    for (int k = 1; k <= 8; ++k) QCOMPARE(NextDailySequence(s, clock, DocumentKind(k)), QStringLiteral("1"));
    for (int i = 1; i <= 3; ++i) {
      const QString shown = NextDailySequence(s, clock, DocumentKind::Purchase);
      QCOMPARE(shown, QString::number(i));
      AdvanceDailySequence(s, clock, DocumentKind::Purchase);
      // The number shown when the window opened is the number the stored document carries.
      QCOMPARE(s.read(QStringLiteral("次数"), QStringLiteral("采购")), shown);
    }
    // The marker stores only the day of the month: 5 for 5 March.
    QCOMPARE(s.read(QStringLiteral("当天"), QStringLiteral("当天")), QStringLiteral("5"));
    QCOMPARE(NextDailySequence(s, clock, DocumentKind::Purchase), QStringLiteral("4"));
    // A window closed without submitting does not advance anything.
    QCOMPARE(NextDailySequence(s, clock, DocumentKind::Purchase), QStringLiteral("4"));
    // Other kinds keep their own counters, vouchers included, but share the day marker.
    QCOMPARE(NextDailySequence(s, clock, DocumentKind::Receipt), QStringLiteral("1"));
    AdvanceDailySequence(s, clock, DocumentKind::Receipt);
    QCOMPARE(s.read(QStringLiteral("次数"), QStringLiteral("收款单")), QStringLiteral("1"));
    QCOMPARE(NextDailySequence(s, clock, DocumentKind::Purchase), QStringLiteral("4"));
  }

  void newDayRestartsEveryKind() {
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("配置.ini")));
    SettableClock clock(day(2024, 3, 5));
    AdvanceDailySequence(s, clock, DocumentKind::Sale);
    AdvanceDailySequence(s, clock, DocumentKind::Sale);
    AdvanceDailySequence(s, clock, DocumentKind::Purchase);
    clock.set(day(2024, 3, 6));
    // When the stored day differs from today, every kind's next number restarts at 1.
    QCOMPARE(NextDailySequence(s, clock, DocumentKind::Purchase), QStringLiteral("1"));
    AdvanceDailySequence(s, clock, DocumentKind::Purchase);
    QCOMPARE(s.read(QStringLiteral("当天"), QStringLiteral("当天")), QStringLiteral("6"));
    // The sale counter of the day before does not carry over into the new day.
    const QString shown = NextDailySequence(s, clock, DocumentKind::Sale);
    QCOMPARE(shown, QStringLiteral("1"));
    AdvanceDailySequence(s, clock, DocumentKind::Sale);
    QCOMPARE(s.read(QStringLiteral("次数"), QStringLiteral("销售")), shown);
  }

  void sameDayNumberOfALaterMonthContinues() {
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("配置.ini")));
    SettableClock clock(day(2024, 3, 5));
    AdvanceDailySequence(s, clock, DocumentKind::Sale);
    clock.set(day(2024, 4, 5));
    // Only the day of the month is compared, so 5 April matches the stored 5 and the March counter
    // continues at 2.
    QCOMPARE(NextDailySequence(s, clock, DocumentKind::Sale), QStringLiteral("2"));
  }

  // Two programs advancing one counter at the same time: every step counts. The second program is
  // a forked copy of this one.
  void twoProgramsAdvanceOneCounter() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    SettableClock clock(day(2024, 3, 5));
    constexpr int kSteps = 200;
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child ends with _exit, so it skips the test framework's shutdown and reports only
    // through its exit code.
    if (child == 0) {
      const Settings mine(path);
      bool ok = true;
      // ok is written last in the && so that every step still runs after a failure.
      for (int i = 0; i < kSteps; ++i) ok = AdvanceDailySequence(mine, clock, DocumentKind::Sale) && ok;
      ::_exit(ok ? 0 : 1);
    }
    const Settings s(path);
    int failed = 0;
    for (int i = 0; i < kSteps; ++i) failed += AdvanceDailySequence(s, clock, DocumentKind::Sale) ? 0 : 1;
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(failed, 0);
    // Each process made 200 steps, so a total of 400 means neither process's write lost the
    // other's increment.
    QCOMPARE(s.read(QStringLiteral("次数"), QStringLiteral("销售")), QString::number(2 * kSteps));
  }

  void failedWriteIsReported() {
    QTemporaryDir dir;
    // The folder does not exist, so the save fails. The message names only the file and the
    // reason, not the full path.
    const Settings s(dir.filePath(QStringLiteral("没有的目录/配置.ini")));
    SettableClock clock(day(2024, 3, 5));
    QString error;
    QVERIFY(!AdvanceDailySequence(s, clock, DocumentKind::Sale, &error));
    QCOMPARE(error, QStringLiteral("保存文件失败：配置.ini（文件夹不存在）"));
  }
};

QTEST_GUILESS_MAIN(NumberingTest)
#include "tst_numbering.moc"
