#include <QFile>
#include <QTest>

#include "TestContext.h"
#include "core/PasswordHash.h"
#include "core/PasswordScramble.h"
#include "core/Schema.h"
#include "core/Store.h"

class StoreTest : public QObject {
  Q_OBJECT

 private slots:
  void legacyPasswordsConvertOnceWhenOpened() {
    TestContext t;
    {
      Database db;
      QVERIFY(db.open(t.path(QStringLiteral("data.db")), true));
      for (const QString& statement : Schema::statements()) QVERIFY(db.execute(statement));
      QVERIFY(
          db.execute(QStringLiteral("insert into 账号(账号,密码,级别) values('admin',?1,'管理员'),('收银',?2,'员工')"),
                     {scramblePassword(QStringLiteral("123"), scrambleKey()),
                      scramblePassword(QStringLiteral("密码"), scrambleKey())}));
    }
    QString error;
    QVERIFY(openExistingStore(t.ctx(), &error));
    const QString admin = t.scalar(QStringLiteral("select 密码 from 账号 where 账号='admin'"));
    const QString cashier = t.scalar(QStringLiteral("select 密码 from 账号 where 账号='收银'"));
    QVERIFY(isPasswordHash(admin));
    QVERIFY(isPasswordHash(cashier));
    QVERIFY(verifyPassword(QStringLiteral("123"), admin));
    QVERIFY(verifyPassword(QStringLiteral("密码"), cashier));
    QCOMPARE(t.rowCount(QStringLiteral("日记")), 0);

    // Opening again changes nothing: the hashes stay as they are.
    QVERIFY(openExistingStore(t.ctx(), &error));
    QCOMPARE(t.scalar(QStringLiteral("select 密码 from 账号 where 账号='admin'")), admin);
  }

  void openingAddsTheItemNameIndex() {
    TestContext t;
    {
      Database db;
      QVERIFY(db.open(t.path(QStringLiteral("data.db")), true));
      for (const QString& statement : Schema::statements()) QVERIFY(db.execute(statement));
    }
    QString error;
    QVERIFY(openExistingStore(t.ctx(), &error));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and tbl_name='库存'")),
             QStringLiteral("1"));
    // The plan for a look-up by name uses it.
    RecordSet plan;
    QVERIFY(plan.prepare(QStringLiteral("explain query plan select * from 库存 where 物品名称=?1"), t.db(),
                         {QStringLiteral("x")}));
    QVERIFY(plan.step());
    QVERIFY(plan.text(QStringLiteral("detail")).contains(QStringLiteral("USING INDEX")));
  }

  void emptyFileIsOpenedAndSeenAsEmpty() {
    TestContext t;
    QFile f(t.path(QStringLiteral("data.db")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QString error;
    QVERIFY(openExistingStore(t.ctx(), &error));
    QVERIFY(storeIsEmpty(t.ctx()));
    QVERIFY(t.db().tableNames().isEmpty());  // nothing was created in it
  }

  void fileThatIsNotADatabaseFails() {
    TestContext t;
    QFile f(t.path(QStringLiteral("data.db")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    QString error;
    QVERIFY(!openExistingStore(t.ctx(), &error));
    QVERIFY(error.contains(QStringLiteral("not a database")));
    QVERIFY(!t.db().isOpen());
  }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
