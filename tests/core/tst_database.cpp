/*
 * Qt Test cases for the storage layer. They check the fixed schema text, and how RecordSet and
 * Statement read and bind values. They also check how engine failures become the Chinese messages
 * in lastError and error(), transactions, identifier quoting, and use of one connection from two
 * threads. Most cases build a fresh store with TestContext::createStore, work on its connection
 * through t.db(), and check results with t.scalar and t.rowCount. Failures are usually checked
 * twice: once through the call's return value and once through the text left in lastError or
 * error().
 */
#include <QFile>
#include <QTest>
#include <QThread>

#include "TestContext.h"
#include "core/Database.h"
#include "core/EngineError.h"
#include "core/Schema.h"

class DatabaseTest : public QObject {
  Q_OBJECT

 private slots:
  void schemaHasFifteenStatementsInOrder() {
    // Schema::text() must be exactly these statements joined by CR LF. Statement i must create the
    // table named at index i of Schema::tableNames(), so the two lists stay in step.
    const QStringList statements = Schema::statements();
    QCOMPARE(statements.size(), 15);
    QCOMPARE(Schema::text().split(QStringLiteral("\r\n")), statements);
    for (int i = 0; i < statements.size(); ++i)
      QVERIFY2(statements[i].startsWith(QStringLiteral("CREATE TABLE [%1] (").arg(Schema::tableNames()[i])) ||
                   statements[i].startsWith(QStringLiteral("CREATE TABLE [%1] ( ").arg(Schema::tableNames()[i])),
               qPrintable(statements[i]));
  }

  void schemaColumnsInOrder_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("账号") << "账号" << QStringList{"编号", "账号", "密码", "级别"};
    QTest::newRow("客户") << "客户" << QStringList{"类型", "用户名", "电话", "地址", "折扣", "备注", "操作员", "编号"};
    QTest::newRow("供应商") << "供应商" << QStringList{"类型", "用户名", "电话", "地址", "备注", "操作员", "编号"};
    QTest::newRow("出入库记录") << "出入库记录"
                                << QStringList{"物品名称", "简称", "规格", "型号", "单位", "单价", "数量", "日期"};
    QTest::newRow("日记") << "日记" << QStringList{"时间", "事件", "内容"};
  }
  void schemaColumnsInOrder() {
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TestContext t;
    t.createStore();
    RecordSet rs;
    // select * returns columns in declaration order, so this pins each listed table's column
    // order. RecordSet column numbers run from 1 to columnCount().
    QVERIFY(rs.prepare(QStringLiteral("select * from ") + quoteIdentifier(table), t.db()));
    QStringList names;
    for (int i = 1; i <= rs.columnCount(); ++i) names << rs.columnName(i);
    QCOMPARE(names, columns);
  }

  void recordSetCountThenStep() {
    TestContext t;
    t.createStore();
    // Three rows with 数量 10, 20 and 30. Only the second has a NULL 备注, which is read back as an
    // empty text below.
    for (int i = 1; i <= 3; ++i)
      QVERIFY(t.db().execute(QStringLiteral("insert into 库存(物品名称,数量,备注) values(?1,?2,?3)"),
                             {QStringLiteral("物品%1").arg(i), i * 10, i == 2 ? QVariant() : QVariant("备注")}));
    RecordSet rs;
    // A RecordSet that was never prepared reports zero rows.
    QCOMPARE(rs.rowCount(), 0);
    QVERIFY(rs.prepare(QStringLiteral("select * from 库存 order by 数量"), t.db()));
    QCOMPARE(rs.text(1), QString());  // no current row yet
    // count() makes rowCount() report the full result size, 3 here, yet stepping afterwards still
    // starts at the 物品1 row.
    QVERIFY(rs.count());
    QCOMPARE(rs.rowCount(), 3);
    QVERIFY(rs.step());  // the count left the cursor before the first row
    QCOMPARE(rs.text(QStringLiteral("物品名称")), QStringLiteral("物品1"));
    QCOMPARE(rs.text(1), QStringLiteral("物品1"));
    QCOMPARE(rs.integer(QStringLiteral("数量")), 10);
    // An unknown column name, column 0 and column 99 all read as an empty text rather than
    // failing.
    QCOMPARE(rs.text(QStringLiteral("没有这一列")), QString());
    QCOMPARE(rs.text(0), QString());
    QCOMPARE(rs.text(99), QString());
    QVERIFY(rs.step());
    QCOMPARE(rs.text(QStringLiteral("备注")), QString());  // NULL reads as ""
    QVERIFY(rs.step());
    QVERIFY(!rs.step());
    QCOMPARE(rs.text(1), QString());  // past the end
    rs.close();
    QVERIFY(!rs.isPrepared());
    // close() dropped the old statement, so the RecordSet can be prepared again. With ?1 bound to
    // 15, only the rows holding 20 and 30 match, so the count is 2.
    QVERIFY(rs.prepare(QStringLiteral("select 物品名称 from 库存 where 数量>?1"), t.db(), {15}));
    QVERIFY(rs.count());
    QCOMPARE(rs.rowCount(), 2);
  }

  void boundValuesAreNeverSql() {
    TestContext t;
    t.createStore();
    // The text is shaped to end the literal and start a second statement. Bound as a parameter, it
    // is stored unchanged and the table survives.
    const QString evil = QStringLiteral("x'); drop table 库存; --");
    QVERIFY(t.db().execute(QStringLiteral("insert into 库存(物品名称) values(?1)"), {evil}));
    QVERIFY(t.db().tableExists(QStringLiteral("库存")));
    QCOMPARE(t.scalar(QStringLiteral("select 物品名称 from 库存")), evil);
  }

  void errorsAreReported() {
    TestContext t;
    t.createStore();
    RecordSet rs;
    QVERIFY(!rs.prepare(QStringLiteral("select * from 不存在的表"), t.db()));
    QVERIFY(t.db().lastError().contains(QStringLiteral("no such table")));
    // A successful execute clears lastError, so the message from the failed prepare is not left
    // behind.
    QVERIFY(t.db().execute(QStringLiteral("select 1")));
    QCOMPARE(t.db().lastError(), QString());
    QVERIFY(!t.db().execute(QStringLiteral("insert into 没有(a) values(1)")));
    QVERIFY(!t.db().lastError().isEmpty());
  }

  // Real engine failures reach the caller as a Chinese sentence with the engine's own text in
  // brackets: a full store, a store that may only be read, a store another connection holds.
  void engineFailuresReadInChinese_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full") << "full"
                          << "磁盘已满，数据无法写入（database or disk is full）";
    QTest::newRow("read only") << "readonly"
                               << "数据库文件只能读取，无法写入（attempt to write a readonly database）";
    QTest::newRow("locked") << "locked"
                            << "数据库正被其他程序使用（已锁定），请稍后再试（database is locked）";
    QTest::newRow("no such table") << "table"
                                   << "数据库操作失败（no such table: 无此表）";
  }
  void engineFailuresReadInChinese() {
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    TestContext t;
    t.createStore();
    Database other;
    QString sql = QStringLiteral("insert into 库存(物品名称) values(?1)");
    // The same 3000-character value is bound in every case, so only the fault set up below decides
    // which message appears.
    QVariantList params{QString(3000, QLatin1Char('x'))};
    if (fault == QLatin1String("full")) {
      // Capping max_page_count at the current page count stops the file from growing, so a write
      // that needs another page fails as full.
      const QString pages = t.scalar(QStringLiteral("pragma page_count"));
      QVERIFY(t.db().execute(QStringLiteral("pragma max_page_count=") + pages));
    } else if (fault == QLatin1String("readonly")) {
      // query_only makes this connection refuse writes, which the engine reports as a readonly
      // database.
      QVERIFY(t.db().execute(QStringLiteral("pragma query_only=1")));
    } else if (fault == QLatin1String("locked")) {
      // A second connection to the same file takes an exclusive lock. The 50 ms busy timeout keeps
      // the refused write from waiting long. other is declared outside the branch so its lock
      // lasts through both checks.
      QVERIFY(other.open(t.ctx().databasePath(), false));
      QVERIFY(other.execute(QStringLiteral("begin exclusive")));
      t.db().setBusyTimeout(50);
    } else {
      // A missing table makes preparation itself fail, so the Statement below takes the else
      // branch.
      sql = QStringLiteral("insert into 无此表(a) values(?1)");
    }
    QVERIFY(!t.db().execute(sql, params));
    QCOMPARE(t.db().lastError(), expected);
    // A statement prepared for a long loop reports the same form.
    Statement insert;
    // For the full, readonly and locked faults preparation succeeds and run() fails; for the
    // missing table prepare() fails. Either way error() must hold the same text as lastError.
    if (insert.prepare(t.db(), sql)) {
      QCOMPARE(insert.run(params), Statement::Result::Error);
      QCOMPARE(insert.error(), expected);
    } else {
      QCOMPARE(insert.error(), expected);
    }
  }

  void engineErrorTextKeepsWithinItsBytes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("expected");
    // Each code goes with the message in its row. The extended I/O code 10 | (3 << 8) reads the
    // same as plain 10.
    QTest::newRow("damaged") << 11 << "database disk image is malformed" << 199
                             << "数据库文件已损坏（database disk image is malformed）";
    QTest::newRow("not a database") << 26 << "file is not a database" << 199
                                    << "文件不是数据库（file is not a database）";
    QTest::newRow("I/O, extended code") << (10 | (3 << 8)) << "disk I/O error" << 199
                                        << "读写数据库文件时出错（disk I/O error）";
    QTest::newRow("cannot open") << 14 << "unable to open database file" << 199
                                 << "无法打开数据库文件（unable to open database file）";
    QTest::newRow("no engine text") << 13 << "" << 199 << "磁盘已满，数据无法写入";
    // Byte budget: 数据库文件已损坏 is 8 characters of 3 UTF-8 bytes, so 24 bytes, and the full-width
    // brackets add 6. A limit of 35 leaves 5 bytes, so abcde; 36 leaves 6 bytes, two 表; 30 leaves
    // none, so the brackets go too.
    QTest::newRow("engine text shortened") << 11 << "abcdefghij" << 35 << "数据库文件已损坏（abcde）";
    QTest::newRow("engine text in characters") << 11 << "表表表" << 36 << "数据库文件已损坏（表表）";
    QTest::newRow("no room for the engine text") << 11 << "abc" << 30 << "数据库文件已损坏";
  }
  void engineErrorTextKeepsWithinItsBytes() {
    QFETCH(int, code);
    QFETCH(QString, engine);
    QFETCH(int, maxBytes);
    QFETCH(QString, expected);
    const QString text = engineErrorText(code, engine, maxBytes);
    QCOMPARE(text, expected);
    // Besides the exact text, the UTF-8 length must fit the budget passed in.
    QVERIFY(text.toUtf8().size() <= maxBytes);
  }

  void lastErrorIsAtMost199Bytes() {
    TestContext t;
    t.createStore();
    // A 450-byte table name makes the engine's no-such-table text far longer than the 199-byte
    // limit. lastError must be cut, yet keep more than 150 bytes, and the cut must fall between
    // whole characters.
    const QString longName = QString(150, QChar(0x8868));  // 150 three-byte characters
    QVERIFY(!t.db().execute(QStringLiteral("select * from ") + quoteIdentifier(longName)));
    const QByteArray utf8 = t.db().lastError().toUtf8();
    QVERIFY(utf8.size() <= 199);
    QVERIFY(utf8.size() > 150);
    QVERIFY(QString::fromUtf8(utf8).toUtf8() == utf8);  // no character cut in half
  }

  void notADatabaseFailsAndIsLeftAlone() {
    TestContext t;
    const QString path = t.path(QStringLiteral("data.db"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Plain text written where the engine expects its file header.
    const QByteArray junk("this is not a database at all, just some text that fills the header page............");
    f.write(junk);
    f.close();
    Database db;
    // Even with creation allowed, opening a file that is not a database fails and leaves the
    // Database closed. The file keeps its bytes, as the final read confirms.
    QVERIFY(!db.open(path, true));
    QVERIFY(!db.isOpen());
    QVERIFY(db.lastError().contains(QStringLiteral("not a database")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), junk);
  }

  void openMissingFileWithoutCreateFails() {
    TestContext t;
    Database db;
    // With false as the second argument the missing file is not created; with true it is.
    QVERIFY(!db.open(t.path(QStringLiteral("missing.db")), false));
    QVERIFY(!QFile::exists(t.path(QStringLiteral("missing.db"))));
    QVERIFY(db.open(t.path(QStringLiteral("missing.db")), true));
    QVERIFY(QFile::exists(t.path(QStringLiteral("missing.db"))));
  }

  void transactionRollsBackUnlessCommitted() {
    TestContext t;
    t.createStore();
    {
      // Leaving the scope without commit() rolls the insert back, so the table stays empty and no
      // transaction remains open.
      Transaction tx(t.db());
      QVERIFY(tx.active());
      QVERIFY(t.db().inTransaction());
      QVERIFY(t.db().execute(QStringLiteral("insert into 库存(物品名称) values('甲')")));
    }
    QVERIFY(!t.db().inTransaction());
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 0);
    {
      Transaction tx(t.db());
      QVERIFY(t.db().execute(QStringLiteral("insert into 库存(物品名称) values('乙')")));
      QVERIFY(tx.commit());
    }
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 1);
  }

  void rollbackKeepsTheFailureMessage() {
    TestContext t;
    t.createStore();
    {
      Transaction tx(t.db());
      QVERIFY(!t.db().execute(QStringLiteral("insert into 无此表(a) values(1)")));
      // rollback() after a failed statement must keep that statement's message in lastError
      // instead of replacing it.
      tx.rollback();
    }
    QVERIFY(t.db().lastError().contains(QStringLiteral("无此表")));
  }

  void dropAndDeleteQuoteTheName() {
    TestContext t;
    t.createStore();
    // The name holds an embedded double quote. It is passed unquoted, so deleteAllRows and
    // dropTable must quote it themselves.
    const QString odd = QStringLiteral("a\"b权限表");
    QVERIFY(t.db().execute(QStringLiteral("create table %1 (x)").arg(quoteIdentifier(odd))));
    QVERIFY(t.db().execute(QStringLiteral("insert into %1 values(1)").arg(quoteIdentifier(odd))));
    QVERIFY(t.db().deleteAllRows(odd));
    QCOMPARE(t.rowCount(odd), 0);
    QVERIFY(t.db().dropTable(odd));
    QVERIFY(!t.db().tableExists(odd));
    // quoteIdentifier wraps the name in double quotes and doubles each embedded quote: x"y becomes
    // "x""y".
    QCOMPARE(quoteIdentifier(QStringLiteral("x\"y")), QStringLiteral("\"x\"\"y\""));
  }

  void statementRunsAgainWithNewValues() {
    TestContext t;
    t.createStore();
    Statement insert;
    QVERIFY(insert.prepare(t.db(), QStringLiteral("insert into 库存(物品名称,数量,备注) values(?1,?2,?3)")));
    // A QVariant() binds NULL, which gives the one row where 备注 is null.
    QCOMPARE(insert.run({QStringLiteral("甲"), 1, QVariant()}), Statement::Result::Done);
    const QString name = QStringLiteral("乙");
    const QString empty;
    const QString count = QStringLiteral("2");
    // runTexts takes pointers to the texts. The empty QString is bound as an empty text, not NULL,
    // and the text 2 ends up stored as an integer, as the typeof checks show.
    QCOMPARE(insert.runTexts({&name, &count, &empty}), Statement::Result::Done);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from 库存 where 备注 is null")), QStringLiteral("1"));
    QCOMPARE(t.scalar(QStringLiteral("select typeof(备注) from 库存 where 物品名称='乙'")), QStringLiteral("text"));
    QCOMPARE(t.scalar(QStringLiteral("select typeof(数量) from 库存 where 物品名称='乙'")), QStringLiteral("integer"));

    Statement cursor;
    // A Statement can also serve as a cursor: prepare() binds ?1 to 1, and next() steps through
    // both rows in 数量 order.
    QVERIFY(cursor.prepare(t.db(), QStringLiteral("select 物品名称,备注 from 库存 where 数量>=?1 order by 数量"), {1}));
    QCOMPARE(cursor.columnCount(), 2);
    QVERIFY(cursor.next());
    // utf8(i) gives the column's UTF-8 bytes, numbered from 1. NULL values and out-of-range
    // columns both read empty.
    QCOMPARE(QString::fromUtf8(cursor.utf8(1).data(), qsizetype(cursor.utf8(1).size())), QStringLiteral("甲"));
    QVERIFY(cursor.utf8(2).empty());  // NULL
    QVERIFY(cursor.utf8(3).empty());  // no such column
    QVERIFY(cursor.next());
    QVERIFY(!cursor.next());
    QVERIFY(cursor.error().isEmpty());
  }

  // The texts of a run go to the engine from one buffer of the statement: every run must store
  // its own texts, whatever the earlier runs bound and however the buffer had to grow.
  void statementStoresEachRunsTexts() {
    TestContext t;
    t.createStore();
    Statement insert;
    QVERIFY(insert.prepare(t.db(), QStringLiteral("insert into 库存(物品名称,规格,数量,备注) values(?1,?2,?3,?4)")));
    // The 301-character text sits in a different column in rows 2 and 3, so runs alternate between
    // much longer and shorter texts than the run before.
    const QString longText = QString(300, QChar(u'长')) + QStringLiteral("尾");
    // A lone high surrogate has no valid UTF-8 form, so it is read back with U+FFFD in its place.
    const QString loneSurrogate = QStringLiteral("坏") + QChar(0xD800);
    struct Row {
      QString name, size, remark;
    };
    const QList<Row> rows{{QStringLiteral("a"), QStringLiteral("500ml"), QStringLiteral("短")},
                          {QStringLiteral("乙"), longText, QString()},
                          {QStringLiteral("丙"), QString(), longText},
                          {loneSurrogate, QStringLiteral("x"), QStringLiteral("y")}};
    for (int i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      const QString count = QString::number(i);
      // Even rows bind QVariants through run() and odd rows bind texts through runTexts(), so each
      // kind follows the other. 数量 is the row index, which fixes the read order below.
      if (i % 2 == 0) {
        QCOMPARE(insert.run({r.name, r.size, i, r.remark}), Statement::Result::Done);
      } else {
        QCOMPARE(insert.runTexts({&r.name, &r.size, &count, &r.remark}), Statement::Result::Done);
      }
    }
    RecordSet read;
    QVERIFY(read.prepare(QStringLiteral("select 物品名称,规格,数量,备注 from 库存 order by 数量"), t.db()));
    for (int i = 0; i < rows.size(); ++i) {
      QVERIFY(read.step());
      const QString name = i == 3 ? QStringLiteral("坏") + QChar(0xFFFD) : rows[i].name;
      QCOMPARE(read.text(1), name);
      QCOMPARE(read.text(2), rows[i].size);
      QCOMPARE(read.integer(3), qint64(i));
      QCOMPARE(read.text(4), rows[i].remark);
    }
    QVERIFY(!read.step());
    // An empty text is stored as an empty text, not as NULL, by both kinds of run.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from 库存 where 规格 is null or 备注 is null")),
             QStringLiteral("0"));
  }

  void statementKeepsItsFailure() {
    TestContext t;
    t.createStore();
    Statement bad;
    QVERIFY(!bad.prepare(t.db(), QStringLiteral("select * from 无此表")));
    QVERIFY(bad.error().contains(QStringLiteral("no such table")));
    QCOMPARE(t.db().lastError(), bad.error());
    // A Statement whose prepare failed still answers run() with Error.
    QCOMPARE(bad.run({}), Statement::Result::Error);

    QVERIFY(t.db().execute(QStringLiteral("create table 唯一 (x unique)")));
    Statement insert;
    QVERIFY(insert.prepare(t.db(), QStringLiteral("insert into 唯一(x) values(?1)")));
    QCOMPARE(insert.run({1}), Statement::Result::Done);
    // The duplicate breaks the unique constraint, but the statement stays usable: the next value
    // is stored.
    QCOMPARE(insert.run({1}), Statement::Result::Error);
    QVERIFY(insert.error().contains(QStringLiteral("UNIQUE")));
    QCOMPARE(insert.run({2}), Statement::Result::Done);
  }

  // A store that another connection holds locked for a moment is waited for, not refused.
  void briefLockIsWaitedFor_data() {
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("single statement") << false;
    QTest::newRow("transaction") << true;
  }
  void briefLockIsWaitedFor() {
    QFETCH(bool, inTransaction);
    TestContext t;
    t.createStore();
    Database other;
    QVERIFY(other.open(t.ctx().databasePath(), true));
    // other holds an open write transaction with its own insert. releaser commits it after 300 ms,
    // and this connection's write must wait for the lock rather than fail.
    QVERIFY(other.begin());
    QVERIFY(other.execute(QStringLiteral("insert into 库存(物品名称) values('甲')")));
    QThread* releaser = QThread::create([&other] {
      QThread::msleep(300);
      other.commit();
    });
    releaser->start();
    bool written = false;
    if (inTransaction) {
      Transaction tx(t.db());
      written = tx.active() && t.db().execute(QStringLiteral("insert into 库存(物品名称) values('乙')")) && tx.commit();
    } else {
      written = t.db().execute(QStringLiteral("insert into 库存(物品名称) values('乙')"));
    }
    // The message is taken right after the write, before joining the thread, so a failure reports
    // the write's own error.
    const QString error = t.db().lastError();
    QVERIFY(releaser->wait(10000));
    delete releaser;
    QVERIFY2(written, qPrintable(error));
    // Two rows: the one other committed and this connection's own.
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 2);
  }

  void workerReadsThroughItsOwnRecordSet() {
    TestContext t;
    t.createStore();
    for (int i = 0; i < 500; ++i)
      QVERIFY(t.db().execute(QStringLiteral("insert into 客户(用户名) values(?1)"), {QStringLiteral("客户%1").arg(i)}));
    int seen = 0;
    // The worker prepares and steps its own RecordSet on the shared connection, while the main
    // thread keeps running counts on the same connection. All 500 rows must be seen.
    QThread* worker = QThread::create([&] {
      RecordSet rs;
      if (!rs.prepare(QStringLiteral("select 用户名 from 客户"), t.db())) return;
      while (rs.step()) ++seen;
    });
    worker->start();
    // The UI side keeps using the connection meanwhile.
    for (int i = 0; i < 50; ++i) QCOMPARE(t.rowCount(QStringLiteral("客户")), 500);
    QVERIFY(worker->wait(10000));
    delete worker;
    QCOMPARE(seen, 500);
  }
};

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
