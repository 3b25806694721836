#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "TestContext.h"
#include "backups/Backup.h"
#include "backups/BackupActions.h"
#include "core/Schema.h"

namespace {

// The clock of TestContext: 2024-03-05 09:07:02.
const QString kFirstStamp = QStringLiteral("20240305-090702");

void addItems(TestContext& t, int count, const QString& prefix = QStringLiteral("物品")) {
  Transaction tx(t.db());
  for (int i = 0; i < count; ++i) {
    QVERIFY(t.db().execute(QStringLiteral("insert into 库存(物品名称,简称,数量,备注) values(?1,?2,?3,?4)"),
                           {prefix + QString::number(i), QStringLiteral("WP"), i,
                            QStringLiteral("一段让每一行都占些地方的备注文字").repeated(3)}));
  }
  QVERIFY(tx.commit());
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

QByteArray fileHash(const QString& path) {
  return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
}

QStringList itemNames(TestContext& t) {
  QStringList names;
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select 物品名称 from 库存 order by rowid"), t.db())) return {QStringLiteral("?")};
  while (rs.step()) names << rs.text(1);
  return names;
}

QStringList logRows(TestContext& t) {
  QStringList rows;
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select 事件,内容 from 日记 order by rowid"), t.db())) return {QStringLiteral("?")};
  while (rs.step()) rows << rs.text(1) + QLatin1Char('|') + rs.text(2);
  return rows;
}

QStringList folders(const QString& path) {
  return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Rows of a table in another store file.
qint64 countIn(const QString& path, const QString& table) {
  Database db;
  if (!db.open(path, false)) return -1;
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select count(*) from ") + quoteIdentifier(table), db) || !rs.step()) return -1;
  return rs.integer(1);
}

// The child of killDuringBackup: copies the store of the folder slowly, saying when it has begun.
int copySlowly(const QString& dir) {
  Database db;
  if (!db.open(QDir(dir).filePath(QStringLiteral("data.db")), false)) return 2;
  Backups::CopyControl control;
  control.pagesPerStep = 1;
  control.progress = [](qint64, qint64) {
    std::fputs("copying\n", stdout);
    std::fflush(stdout);
    QThread::msleep(20);
  };
  Backups::copyStore(db, dir, QDir(dir).filePath(QStringLiteral("备份")), QStringLiteral("数据备份-20240305-090702"),
                     control);
  return 0;
}

}  // namespace

class BackupTest : public QObject {
  Q_OBJECT

 private slots:
  // The copy holds the store and the two files that exist, under the name of the clock's second;
  // nothing else is left in the folder, and the log row names the backup.
  void backupCopiesStoreAndFiles_data() {
    QTest::addColumn<bool>("withFiles");
    QTest::newRow("store, settings and warning list") << true;
    QTest::newRow("store only") << false;
  }
  void backupCopiesStoreAndFiles() {
    QFETCH(bool, withFiles);
    TestContext t;
    t.createStore();
    addItems(t, 50);
    if (withFiles) {
      writeFile(t.path(QStringLiteral("配置.ini")), "[账号]\r\n账号=admin\r\n");
      writeFile(t.path(QStringLiteral("预警列表")), "物品1\r\n5\r\n");
    }
    const QString parent = t.path(QStringLiteral("备份"));
    const Outcome outcome = Backups::makeBackup(t.ctx(), parent);
    const QString name = QStringLiteral("数据备份-") + kFirstStamp;
    QCOMPARE(outcome.message,
             (Message{QStringLiteral("备份完毕：备份/") + name, QStringLiteral("备份数据"), MessageIcon::Information}));
    QVERIFY(outcome.ok);
    QCOMPARE(folders(parent), QStringList{name});
    const QDir copy(QDir(parent).filePath(name));
    QStringList expected{QStringLiteral("data.db")};
    if (withFiles) expected << QStringLiteral("配置.ini") << QStringLiteral("预警列表");
    QStringList files = copy.entryList(QDir::Files | QDir::Hidden);
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
    for (const QString& file : expected) {
      if (file != QStringLiteral("data.db")) QCOMPARE(readFile(copy.filePath(file)), readFile(t.path(file)));
    }
    QCOMPARE(countIn(copy.filePath(QStringLiteral("data.db")), QStringLiteral("库存")), qint64(50));
    QCOMPARE(logRows(t), QStringList{QStringLiteral("事件|admin备份了数据：备份/") + name});
    QVERIFY(Backups::checkBackup(copy.path()).ok);

    // A second backup in the same second gets a name of its own; a folder outside the data
    // directory is named in full.
    QTemporaryDir elsewhere;
    QVERIFY(Backups::makeBackup(t.ctx(), parent).ok);
    QCOMPARE(folders(parent), (QStringList{name, name + QStringLiteral("-2")}));
    const Outcome outside = Backups::makeBackup(t.ctx(), elsewhere.path());
    QCOMPARE(outside.message.text,
             QStringLiteral("备份完毕：") + QDir::toNativeSeparators(QDir(elsewhere.path()).filePath(name)));
  }

  void backupIntoUnwritableFolderFails() {
    TestContext t;
    t.createStore();
    writeFile(t.path(QStringLiteral("文件")), "not a folder");
    const Outcome outcome = Backups::makeBackup(t.ctx(), t.path(QStringLiteral("文件")));
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, (Message{QStringLiteral("备份失败：无法创建文件夹：") + t.path(QStringLiteral("文件")),
                                       QStringLiteral("备份数据"), MessageIcon::Warning}));
    QCOMPARE(logRows(t), QStringList());
  }

  // A list being read on the shared connection and a row written by the program while the copy
  // runs on a worker: the copy ends intact and holds the written row.
  void backupWhileListIsRead() {
    TestContext t;
    t.createStore();
    addItems(t, 3000);
    Statement listing;
    QVERIFY(listing.prepare(t.db(), QStringLiteral("select 物品名称 from 库存 order by rowid")));
    int read = 0;
    for (; read < 1000 && listing.next(); ++read) {
    }

    QSemaphore started;
    QSemaphore written;
    bool first = true;
    Backups::CopyControl control;
    control.pagesPerStep = 4;
    control.progress = [&](qint64, qint64) {
      if (!first) return;
      first = false;
      started.release();
      written.acquire();
    };
    Database& db = t.db();
    const QString dir = t.dir();
    const QString parent = t.path(QStringLiteral("备份"));
    QFuture<Backups::CopyResult> copy = QtConcurrent::run(
        [&] { return Backups::copyStore(db, dir, parent, QStringLiteral("数据备份-20240305-090702"), control); });
    started.acquire();
    QVERIFY(t.db().execute(QStringLiteral("insert into 库存(物品名称) values('备份中写入')")));
    while (listing.next()) ++read;
    written.release();
    const Backups::CopyResult result = copy.result();
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(read, 3001);
    const QString copyPath = QDir(result.folder).filePath(QStringLiteral("data.db"));
    QCOMPARE(countIn(copyPath, QStringLiteral("库存")), qint64(3001));
    QVERIFY(Backups::checkBackup(result.folder).ok);
  }

  // The check of a copy finds what the engine's full integrity check finds: the indexes against
  // their tables (plain indexes through their entries' sums, unique ones through the engine) and
  // the pages. Each fault is made behind the engine's back, so that only the check can see it; a
  // backup of such a store fails and leaves no folder.
  void checkFindsDamage_data() {
    // Each step runs on a connection of its own, which reads the schema as the step before left it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("problem");
    const QString hidden = QStringLiteral("PRAGMA writable_schema=ON; update sqlite_schema set sql=");
    QTest::newRow("intact") << QStringList() << QStringLiteral("ok");
    QTest::newRow("index of another column")
        << QStringList{hidden +
                       QStringLiteral("'CREATE INDEX [库存_物品名称] ON [库存](简称)' where name='库存_物品名称'")}
        << QStringLiteral("索引库存_物品名称与表中的数据不一致");
    QTest::newRow("index entries missing")
        << QStringList{hidden + QStringLiteral("'CREATE INDEX [库存_物品名称] ON [库存](物品名称) WHERE 0' "
                                               "where name='库存_物品名称'"),
                       QStringLiteral("insert into 库存(物品名称) values('索引里没有')"),
                       hidden + QStringLiteral(
                                    "'CREATE INDEX [库存_物品名称] ON [库存](物品名称)' where name='库存_物品名称'")}
        << QStringLiteral("索引库存_物品名称的条目数与表的行数不同");
    QTest::newRow("index declared in another order")
        << QStringList{hidden +
                       QStringLiteral("'CREATE INDEX 比率_说明 ON 比率(说明 desc, 比率 desc)' where name='比率_说明'")}
        << QStringLiteral("索引比率_说明的条目顺序错乱");
    QTest::newRow("unique index of another column")
        << QStringList{hidden + QStringLiteral("'CREATE UNIQUE INDEX 代码_唯一 ON 代码(说明)' where name='代码_唯一'")}
        << QStringLiteral("row 1 missing from index 代码_唯一");
    QTest::newRow("pages overwritten") << QStringList{QStringLiteral("pages")} << QString();
  }
  void checkFindsDamage() {
    QFETCH(QStringList, steps);
    QFETCH(QString, problem);
    TestContext t;
    t.createStore();
    addItems(t, 1500);
    // Tables of this test: one with a unique and a partial index, which the engine checks, one
    // with a plain index over empty values, whole-number reals and a descending column.
    for (const char* sql :
         {"create table 代码(代码 text, 说明 text)", "create unique index 代码_唯一 on 代码(代码)",
          "create index 代码_部分 on 代码(说明) where 说明 is not null", "create table 比率(说明 text, 比率 real)",
          "create index 比率_说明 on 比率(说明 desc, 比率)"})
      QVERIFY(t.db().execute(QString::fromUtf8(sql)));
    Transaction tx(t.db());
    for (int i = 0; i < 300; ++i) {
      const QVariant note = i % 3 ? QVariant(QStringLiteral("说明%1").arg(i % 7)) : QVariant();
      QVERIFY(t.db().execute(QStringLiteral("insert into 代码 values(?1,?2)"), {QStringLiteral("D%1").arg(i), note}));
      QVERIFY(t.db().execute(QStringLiteral("insert into 比率 values(?1,?2)"), {note, i % 2 ? i / 2.0 : i}));
    }
    QVERIFY(tx.commit());
    const QString store = t.path(QStringLiteral("data.db"));
    t.db().close();
    for (const QString& step : steps) {
      if (step == QStringLiteral("pages")) {
        // Pages of the 库存 table overwritten in the middle of the file; the header stays whole.
        QFile file(store);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.size() > 40 * 4096);
        QVERIFY(file.seek(20 * 4096));
        file.write(QByteArray(8 * 4096, '\x5a'));
        continue;
      }
      Database other;
      QVERIFY(other.open(store, false));
      for (const QString& statement : step.split(QStringLiteral("; ")))
        QVERIFY2(other.execute(statement), qPrintable(statement + other.lastError()));
    }

    const QString found = Backups::checkStoreFile(store);
    Database engine;
    QVERIFY(engine.open(store, false));
    RecordSet full;
    QVERIFY(full.prepare(QStringLiteral("PRAGMA integrity_check"), engine) && full.step());
    if (problem == QStringLiteral("ok")) {
      QCOMPARE(found, problem);
      QCOMPARE(full.text(1), problem);
      full.close();
      QVERIFY(t.db().open(store, false));
      QVERIFY(Backups::makeBackup(t.ctx(), t.path(QStringLiteral("备份"))).ok);
      return;
    }
    QVERIFY(full.text(1) != QStringLiteral("ok"));
    QVERIFY(found != QStringLiteral("ok"));
    if (!problem.isEmpty()) QCOMPARE(found, problem);
    full.close();
    engine.close();

    QVERIFY(t.db().open(store, false));
    const QString parent = t.path(QStringLiteral("备份"));
    const Outcome backup = Backups::makeBackup(t.ctx(), parent);
    QVERIFY(!backup.ok);
    QVERIFY2(backup.message.text.startsWith(QStringLiteral("备份失败：")), qPrintable(backup.message.text));
    if (!problem.isEmpty())
      QCOMPARE(backup.message.text, QStringLiteral("备份失败：备份副本检查未通过（") + problem + QStringLiteral("）"));
    QCOMPARE(folders(parent), QStringList());
  }

  // Stopped half-way: no folder is left, neither finished nor temporary.
  void stoppedBackupLeavesNothing() {
    TestContext t;
    t.createStore();
    addItems(t, 500);
    std::atomic<bool> stop{false};
    int steps = 0;
    Backups::CopyControl control;
    control.pagesPerStep = 1;
    control.stop = &stop;
    control.progress = [&](qint64, qint64) {
      if (++steps == 3) stop = true;
    };
    const QString parent = t.path(QStringLiteral("备份"));
    const Backups::CopyResult result =
        Backups::copyStore(t.db(), t.dir(), parent, QStringLiteral("数据备份-20240305-090702"), control);
    QVERIFY(!result.ok);
    QVERIFY(result.stopped);
    QCOMPARE(steps, 3);
    QCOMPARE(folders(parent), QStringList());
  }

  // Killed in the middle of a copy: the store is as it was and nothing looks like a finished backup.
  void killDuringBackup() {
#ifdef Q_OS_WIN
    QSKIP("kill -9 is a POSIX signal");
#endif
    TestContext t;
    t.createStore();
    addItems(t, 3000);
    t.db().close();
    const QString store = t.path(QStringLiteral("data.db"));
    const QByteArray before = fileHash(store);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QINGHE_BACKUP_CHILD"), t.dir());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    while (!said.contains("copying\ncopying\ncopying\n") && child.waitForReadyRead(10000)) said += child.readAll();
    QVERIFY2(said.contains("copying\ncopying\ncopying\n"), said.constData());
    child.kill();  // SIGKILL
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QCOMPARE(fileHash(store), before);
    const QString parent = t.path(QStringLiteral("备份"));
    QCOMPARE(folders(parent), QStringList{QStringLiteral(".数据备份-20240305-090702.未完成")});
    QVERIFY(!QFile::exists(QDir(parent).filePath(QStringLiteral("数据备份-20240305-090702"))));
    QVERIFY(t.db().open(store, false));
    QCOMPARE(Backups::findBackups(t.ctx()).size(), 0);
    // The next backup of the same second is not blocked by what the killed one left.
    QCOMPARE(Backups::freeName(parent, QStringLiteral("数据备份"), t.clock().now()),
             QStringLiteral("数据备份-20240305-090702-2"));
    QVERIFY(Backups::makeBackup(t.ctx(), parent).ok);
  }

  // The snapshot before a clear and the daily one keep the newest 10 and 7 of their kind; other
  // folders of the automatic folder stay, an unfinished copy's leftovers go.
  void retention() {
    TestContext t;
    t.createStore();
    const QString automatic = Backups::automaticFolder(t.ctx());
    QVERIFY(QDir().mkpath(automatic + QStringLiteral("/.清空前-20200101-000000.未完成")));
    QVERIFY(QDir().mkpath(automatic + QStringLiteral("/我的文件夹")));
    QStringList suffixes;
    for (int i = 0; i < 12; ++i) {
      const ClearSnapshot snapshot = Backups::makeClearSnapshot(t.ctx());
      QVERIFY(snapshot.made);
      suffixes << snapshot.logSuffix;
      t.clock().advanceSeconds(61);
    }
    QCOMPARE(suffixes.first(), QStringLiteral("（清空前已备份：备份/自动/清空前-20240305-090702）"));
    QCOMPARE(suffixes.last(), QStringLiteral("（清空前已备份：备份/自动/清空前-20240305-091813）"));

    QStringList expected;
    for (int i = 2; i < 12; ++i)
      expected << QStringLiteral("清空前-") +
                      Backups::stamp(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)).addSecs(61 * i));
    expected << QStringLiteral("我的文件夹");
    QStringList kept = folders(automatic);
    kept.sort();
    expected.sort();
    QCOMPARE(kept, expected);

    // The daily one: once a day however often one logs in, the newest seven days kept.
    QStringList days;
    for (int day = 0; day < 9; ++day) {
      QVERIFY(Backups::makeDailySnapshotIfDue(t.ctx()));
      t.clock().advanceSeconds(3600);
      QVERIFY(!Backups::makeDailySnapshotIfDue(t.ctx()));
      days << QStringLiteral("每日-") + Backups::stamp(t.clock().now().addSecs(-3600));
      t.clock().advanceSeconds(86400 - 3600);
    }
    QStringList daily;
    for (const QString& name : folders(automatic))
      if (name.startsWith(QStringLiteral("每日"))) daily << name;
    QCOMPARE(daily, days.mid(2));
    QCOMPARE(folders(automatic).size(), 10 + 7 + 1);
  }

  // The clear does not go on when its snapshot cannot be made, and says why.
  void clearSnapshotFailure() {
    TestContext t;
    t.createStore();
    writeFile(t.path(QStringLiteral("备份")), "a file where the folder should be");
    const ClearSnapshot snapshot = Backups::makeClearSnapshot(t.ctx());
    QVERIFY(!snapshot.made);
    QCOMPARE(snapshot.failure,
             (Message{QStringLiteral("清空前的自动备份没有完成，没有清空任何数据。（无法创建文件夹：") +
                          Backups::automaticFolder(t.ctx()) + QStringLiteral("）"),
                      QStringLiteral("自动备份"), MessageIcon::Warning}));
  }

  // A store changed after its backup comes back as it was, with its settings file and warning
  // list; the data replaced is backed up first and the log row names both.
  void restoreRoundTrip() {
    TestContext t;
    t.createStore();
    addItems(t, 3);
    writeFile(t.path(QStringLiteral("配置.ini")), "[报表页数]\r\n报表页数=300\r\n");
    const QString parent = t.path(QStringLiteral("备份"));
    QVERIFY(Backups::makeBackup(t.ctx(), parent).ok);
    const QString backup = QDir(parent).filePath(QStringLiteral("数据备份-") + kFirstStamp);
    const QStringList itemsThen = itemNames(t);

    t.clock().advanceSeconds(600);
    QVERIFY(t.db().execute(QStringLiteral("delete from 库存 where 物品名称='物品1'")));
    addItems(t, 2, QStringLiteral("新物品"));
    writeFile(t.path(QStringLiteral("配置.ini")), "[报表页数]\r\n报表页数=50\r\n");
    writeFile(t.path(QStringLiteral("预警列表")), "新物品0\r\n1\r\n");

    const Outcome outcome = Backups::restoreBackup(t.ctx(), backup);
    QCOMPARE(outcome.message,
             (Message{QStringLiteral("恢复完毕，请重新登录。"), QStringLiteral("恢复数据"), MessageIcon::Information}));
    QVERIFY(t.db().isOpen());
    QCOMPARE(itemNames(t), itemsThen);
    QCOMPARE(readFile(t.path(QStringLiteral("配置.ini"))), QByteArray("[报表页数]\r\n报表页数=300\r\n"));
    QVERIFY(!QFile::exists(t.path(QStringLiteral("预警列表"))));
    const QString safety = QStringLiteral("备份/自动/恢复前-20240305-091702");
    // The log is the backup's own (taken before its row was written), and the restore's row.
    QCOMPARE(logRows(t), QStringList{QStringLiteral("事件|admin恢复了数据：备份/数据备份-") + kFirstStamp +
                                     QStringLiteral("（恢复前已备份：") + safety + QStringLiteral("）")});
    // The data that was replaced is in the safety backup, which can itself be restored.
    QCOMPARE(countIn(t.path(safety + QStringLiteral("/data.db")), QStringLiteral("库存")), qint64(4));
    QCOMPARE(readFile(t.path(safety + QStringLiteral("/预警列表"))), QByteArray("新物品0\r\n1\r\n"));
    QVERIFY(Backups::restoreBackup(t.ctx(), t.path(safety)).ok);
    QCOMPARE(itemNames(t), (QStringList{"物品0", "物品2", "新物品0", "新物品1"}));
    QCOMPARE(readFile(t.path(QStringLiteral("预警列表"))), QByteArray("新物品0\r\n1\r\n"));
  }

  // A folder that does not hold an intact store of this program is refused before anything is
  // touched: the store, the files and the backup folders stay as they were.
  void refusedBackups_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    const QString notOurs = QStringLiteral("所选备份不是本程序的数据，不能恢复");
    QTest::newRow("no data.db") << "remove" << QStringLiteral("所选备份中没有 data.db，不能恢复。");
    QTest::newRow("not a database") << "text" << notOurs + QStringLiteral("（file is not a database）。");
    QTest::newRow("damaged pages") << "pages" << QStringLiteral("所选备份已损坏，不能恢复（");
    QTest::newRow("another program's store") << "foreign" << notOurs + QStringLiteral("（缺少表 账号）。");
    QTest::newRow("a table missing") << "drop" << notOurs + QStringLiteral("（缺少表 出入库记录）。");
    QTest::newRow("a table of other columns") << "columns" << notOurs + QStringLiteral("（表 预警 的列不同）。");
    QTest::newRow("no administrator") << "staff"
                                      << QStringLiteral("所选备份中没有管理员账号，恢复后将无法登录，不能恢复。");
  }
  void refusedBackups() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    TestContext t;
    t.createStore();
    addItems(t, 1500);
    writeFile(t.path(QStringLiteral("配置.ini")), "[账号]\r\n账号=admin\r\n");
    const QString parent = t.path(QStringLiteral("备份"));
    QVERIFY(Backups::makeBackup(t.ctx(), parent).ok);
    const QString backup = QDir(parent).filePath(QStringLiteral("数据备份-") + kFirstStamp);
    const QString copy = QDir(backup).filePath(QStringLiteral("data.db"));

    const auto changeCopy = [&copy](const QStringList& statements) {
      Database db;
      QVERIFY(db.open(copy, false));
      for (const QString& s : statements) QVERIFY2(db.execute(s), qPrintable(s + db.lastError()));
    };
    if (damage == QStringLiteral("remove")) {
      QVERIFY(QFile::remove(copy));
    } else if (damage == QStringLiteral("text")) {
      writeFile(copy, QByteArray("物品名称,数量\r\n").repeated(400));
    } else if (damage == QStringLiteral("pages")) {
      // Pages of the 库存 table overwritten in the middle of the file; the header stays whole.
      QFile file(copy);
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.size() > 40 * 4096);
      QVERIFY(file.seek(20 * 4096));
      file.write(QByteArray(8 * 4096, '\x5a'));
    } else if (damage == QStringLiteral("foreign")) {
      QVERIFY(QFile::remove(copy));
      Database db;
      QVERIFY(db.open(copy, true));
      QVERIFY(db.execute(QStringLiteral("create table notes(id integer primary key, body text)")));
    } else if (damage == QStringLiteral("drop")) {
      changeCopy({QStringLiteral("drop table 出入库记录")});
    } else if (damage == QStringLiteral("columns")) {
      changeCopy({QStringLiteral("drop table 预警"), QStringLiteral("create table 预警(物品名称, 数量)")});
    } else if (damage == QStringLiteral("staff")) {
      changeCopy({QStringLiteral("update 账号 set 级别='员工'")});
    }
    const QByteArray storeBefore = fileHash(t.path(QStringLiteral("data.db")));
    writeFile(t.path(QStringLiteral("配置.ini")), "[账号]\r\n账号=now\r\n");
    const QStringList foldersBefore = folders(parent) + folders(Backups::automaticFolder(t.ctx()));

    const Outcome checked = Backups::checkBackup(backup);
    const Outcome restored = Backups::restoreBackup(t.ctx(), backup);
    for (const Outcome& o : {checked, restored}) {
      QVERIFY(!o.ok);
      QVERIFY2(o.message.text.startsWith(message), qPrintable(o.message.text));
      if (damage != QStringLiteral("pages")) QCOMPARE(o.message.text, message);
      QCOMPARE(o.message.title, QStringLiteral("恢复数据"));
      QCOMPARE(o.message.icon, MessageIcon::Warning);
    }
    QCOMPARE(fileHash(t.path(QStringLiteral("data.db"))), storeBefore);
    QCOMPARE(readFile(t.path(QStringLiteral("配置.ini"))), QByteArray("[账号]\r\n账号=now\r\n"));
    QCOMPARE(folders(parent) + folders(Backups::automaticFolder(t.ctx())), foldersBefore);
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 1500);
  }

  // A list still being read on the connection: the store is not replaced under it, nothing changes.
  void restoreWhileListIsReadChangesNothing() {
    TestContext t;
    t.createStore();
    addItems(t, 300);
    QVERIFY(Backups::makeBackup(t.ctx(), t.path(QStringLiteral("备份"))).ok);
    QVERIFY(t.db().execute(QStringLiteral("delete from 库存 where 物品名称='物品7'")));
    Statement listing;
    QVERIFY(listing.prepare(t.db(), QStringLiteral("select 物品名称 from 库存 order by rowid")));
    QVERIFY(listing.next());
    const Outcome outcome = Backups::restoreBackup(t.ctx(), t.path(QStringLiteral("备份/数据备份-") + kFirstStamp));
    QCOMPARE(outcome.message,
             (Message{QStringLiteral("恢复数据失败，当前数据没有改变。（destination database is in use）"),
                      QStringLiteral("恢复数据"), MessageIcon::Warning}));
    int read = 1;
    while (listing.next()) ++read;
    QCOMPARE(read, 299);
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 299);
  }

  void restoreNeedsAdministrator() {
    TestContext t;
    t.createStore();
    QVERIFY(Backups::makeBackup(t.ctx(), t.path(QStringLiteral("备份"))).ok);
    t.loginAsStaff(QStringLiteral("clerk"), {QStringLiteral("修改库存")});
    const Outcome outcome = Backups::restoreBackup(t.ctx(), t.path(QStringLiteral("备份/数据备份-") + kFirstStamp));
    QCOMPARE(outcome.message, (Message{QStringLiteral("你没有权限恢复数据"), {}, MessageIcon::None}));
    QVERIFY(QFileInfo::exists(t.path(QStringLiteral("备份/自动"))) == false);
  }

  // The list: newest first, with what each copy holds; unfinished and foreign folders passed over.
  void findBackupsReadsCounts() {
    TestContext t;
    t.createStore();
    addItems(t, 4);
    QVERIFY(t.db().execute(QStringLiteral("insert into 客户(用户名) values('甲')")));
    QVERIFY(t.db().execute(QStringLiteral("insert into 供应商(用户名) values('乙')")));
    QVERIFY(t.db().execute(QStringLiteral("insert into 销售(订单号) values('XS1')")));
    QVERIFY(t.db().execute(QStringLiteral("insert into 开单(订单号) values('SK1')")));
    QVERIFY(Backups::makeBackup(t.ctx(), t.path(QStringLiteral("备份"))).ok);
    t.clock().advanceSeconds(60);
    QVERIFY(Backups::makeClearSnapshot(t.ctx()).made);
    QVERIFY(QDir().mkpath(t.path(QStringLiteral("备份/.数据备份-20240305-100000.未完成"))));
    QVERIFY(QDir().mkpath(t.path(QStringLiteral("备份/数据备份-20240305-110000"))));  // no data.db
    QTemporaryDir elsewhere;
    QVERIFY(Backups::makeBackup(t.ctx(), elsewhere.path()).ok);

    QList<Backups::BackupEntry> found = Backups::findBackups(t.ctx());
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].name, QStringLiteral("清空前-20240305-090802"));
    QCOMPARE(found[0].kind, QStringLiteral("清空前"));
    QCOMPARE(found[1].name, QStringLiteral("数据备份-") + kFirstStamp);
    QCOMPARE(found[1].kind, QStringLiteral("手动"));
    QCOMPARE(found[1].time, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)));
    QCOMPARE(found[1].items, qint64(4));
    QCOMPARE(found[1].documents, qint64(2));
    QCOMPARE(found[1].contacts, qint64(2));
    QCOMPARE(found[1].bytes, QFileInfo(found[1].folder + QStringLiteral("/data.db")).size());

    found = Backups::findBackups(t.ctx(), {elsewhere.path()});
    QCOMPARE(found.size(), 3);
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("数据备份-20240305-090802"));
    QVERIFY(
        std::any_of(found.begin(), found.end(), [&](const Backups::BackupEntry& e) { return e.folder == outside; }));
  }
};

int main(int argc, char** argv) {
  // The child of killDuringBackup.
  const QString childDir = qEnvironmentVariable("QINGHE_BACKUP_CHILD");
  if (!childDir.isEmpty()) return copySlowly(childDir);
  QCoreApplication app(argc, argv);
  BackupTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_backup.moc"
