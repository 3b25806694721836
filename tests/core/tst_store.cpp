/*
 * Tests openExistingStore on database files built by hand. It upgrades an older store of this
 * program when opened: scrambled passwords become hashes, the item-name index is added, and a 客户
 * table missing only 折扣 gets that column. It refuses files that are empty of this program's
 * tables, incomplete, damaged or locked, giving a message for each, and leaves the database closed
 * and the file unchanged byte for byte. TestContext supplies the paths, the context passed to
 * openExistingStore, the database it opens, and single-value queries.
 */
#include <QDir>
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
      // Both passwords are stored the older way, scrambled with the program's key, so opening must
      // convert them.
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
    // Converting the passwords adds no rows to the 日记 log table.
    QCOMPARE(t.rowCount(QStringLiteral("日记")), 0);

    // Opening again changes nothing: the hashes stay as they are.
    QVERIFY(openExistingStore(t.ctx(), &error));
    // The hash stays exactly the same text, so an open does not hash a value that is already a
    // hash.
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
    // The new store has no index on 库存 until it is opened, so this one index is the one the open
    // added.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and tbl_name='库存'")),
             QStringLiteral("1"));
    // The plan for a look-up by name uses it.
    RecordSet plan;
    // The query plan's first row names the index the look-up by 物品名称 uses.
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
    // An empty file opens but gains no tables, so storeIsEmpty can tell it apart from a store with
    // data.
    QVERIFY(t.db().tableNames().isEmpty());  // nothing was created in it
  }

  void fileThatIsNotADatabaseFails() {
    TestContext t;
    QFile f(t.path(QStringLiteral("data.db")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 bytes of x are not a database header.
    f.write(QByteArray(4096, 'x'));
    f.close();
    QString error;
    QVERIFY(!openExistingStore(t.ctx(), &error));
    // The message gives the reason in Chinese and the engine's own text in parentheses.
    QCOMPARE(error, QStringLiteral("文件不是数据库（file is not a database）"));
    // After a refusal the database is left closed.
    QVERIFY(!t.db().isOpen());
  }

  // Stores that are refused when opened, each with the reason named; the file stays byte for
  // byte.
  void refusedStores_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("another program's store") << "foreign"
                                             << "这不是本程序的数据库：其中没有本程序的任何一个表";
    QTest::newRow("missing tables") << "missing table"
                                    << "数据库不完整：缺少表 开单、出入库记录";
    QTest::newRow("missing column") << "missing column"
                                    << "数据库不完整：表 库存 缺少列 成本价、备注";
    QTest::newRow("customers without 折扣 and 备注") << "customers"
                                                     << "数据库不完整：表 客户 缺少列 折扣、备注";
    QTest::newRow("damaged") << "damaged"
                             << "数据库文件已损坏（database disk image is malformed）";
    QTest::newRow("locked") << "locked"
                            << "数据库正被其他程序使用（已锁定），请稍后再试（database is locked）";
  }
  void refusedStores() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    TestContext t;
    const QString path = t.ctx().databasePath();
    // other lives outside the block so that in the locked case it keeps its exclusive lock until
    // after openExistingStore has run.
    Database other;
    {
      Database maker;
      QVERIFY(maker.open(path, true));
      if (kind == QLatin1String("foreign")) {
        QVERIFY(maker.execute(QStringLiteral("create table orders (id integer, total text)")));
      } else {
        for (const QString& statement : Schema::statements()) {
          QString sql = statement;
          if (kind == QLatin1String("missing table") &&
              (sql.contains(QStringLiteral("[开单]")) || sql.contains(QStringLiteral("[出入库记录]"))))
            continue;
          // This 库存 table lacks 成本价 and 备注, the two columns the expected message names.
          if (kind == QLatin1String("missing column") && sql.contains(QStringLiteral("[库存]")))
            sql = QStringLiteral(
                "CREATE TABLE [库存] (物品名称 varchar(200),简称 varchar(200),规格 varchar(200),"
                "型号 varchar(200),单位 varchar(200),数量 int,销售价 varchar(200))");
          // This 客户 table lacks both 折扣 and 备注. Lacking 折扣 alone is repaired, as
          // customersWithoutDiscountGetTheColumn shows, but lacking 备注 too is refused.
          if (kind == QLatin1String("customers") && sql.contains(QStringLiteral("[客户]")))
            sql = QStringLiteral(
                "CREATE TABLE [客户] (类型 varchar(200),用户名 varchar(200),电话 varchar(200),"
                "地址 varchar(200),操作员 varchar(200),编号 INTEGER PRIMARY KEY AUTOINCREMENT)");
          // The engine's error is shown if a schema statement fails, so a broken fixture is not
          // mistaken for a refusal.
          QVERIFY2(maker.execute(sql), qPrintable(maker.lastError()));
        }
      }
    }
    if (kind == QLatin1String("damaged")) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.seek(100));  // the table of contents of the first page
      // 200 bytes of 0x7f overwrite the start of the first page so the engine reports the file as
      // malformed.
      f.write(QByteArray(200, '\x7f'));
    }
    if (kind == QLatin1String("locked")) {
      // The second connection opens without creating the file and holds an exclusive lock for the
      // rest of the case.
      QVERIFY(other.open(path, false));
      QVERIFY(other.execute(QStringLiteral("begin exclusive")));
      // The short busy timeout makes the open give up on the lock after 50 ms instead of waiting
      // longer.
      t.db().setBusyTimeout(50);
    }
    // The bytes are captured after the file is set up and before the open, so any change the open
    // made would show.
    const QByteArray before = [&] {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QString error;
    QVERIFY(!openExistingStore(t.ctx(), &error));
    QCOMPARE(error, expected);
    QVERIFY(!t.db().isOpen());
    // The lock is released before the file is read again.
    other.close();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
  }

  void folderInPlaceOfTheStore() {
    TestContext t;
    QVERIFY(QDir(t.dir()).mkdir(QStringLiteral("data.db")));
    QString error;
    QVERIFY(!openExistingStore(t.ctx(), &error));
    // A folder at the database path gets its own message, naming the file.
    QCOMPARE(error, QStringLiteral("data.db 是一个文件夹，不是数据库"));
  }

  // A store whose 客户 table was made without 折扣 gets the column; its rows stay.
  void customersWithoutDiscountGetTheColumn() {
    TestContext t;
    {
      Database maker;
      QVERIFY(maker.open(t.ctx().databasePath(), true));
      for (QString sql : Schema::statements()) {
        // This 客户 table has every column of this program's schema except 折扣.
        if (sql.contains(QStringLiteral("[客户]")))
          sql = QStringLiteral(
              "CREATE TABLE [客户] (类型 varchar(200),用户名 varchar(200),电话 varchar(200),"
              "地址 varchar(200),备注 varchar(2000),操作员 varchar(200),"
              "编号 INTEGER PRIMARY KEY AUTOINCREMENT)");
        QVERIFY(maker.execute(sql));
      }
      QVERIFY(maker.execute(QStringLiteral("insert into 客户(类型,用户名) values('未分类','张三')")));
    }
    QString error;
    QVERIFY2(openExistingStore(t.ctx(), &error), qPrintable(error));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from pragma_table_info('客户') where name='折扣'")),
             QStringLiteral("1"));
    QCOMPARE(t.scalar(QStringLiteral("select 用户名 from 客户")), QStringLiteral("张三"));
    // A value is put in the added column so that the second open shows whether the column is kept
    // or replaced.
    QVERIFY(t.db().execute(QStringLiteral("update 客户 set 折扣='9' where 用户名='张三'")));
    // Opened again, nothing more is changed.
    t.db().close();
    // The second open leaves the column and its value as they are.
    QVERIFY2(openExistingStore(t.ctx(), &error), qPrintable(error));
    QCOMPARE(t.scalar(QStringLiteral("select 折扣 from 客户")), QStringLiteral("9"));
  }

  void storeOfThisProgramPasses() {
    TestContext t;
    t.createStore();
    t.db().close();
    QString error;
    QVERIFY2(openExistingStore(t.ctx(), &error), qPrintable(error));
    // A complete store of this program opens with no message at all.
    QVERIFY(error.isEmpty());
  }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
