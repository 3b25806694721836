/*
 * Tests writeFileSafely and SafeFile, which write to a temporary file and put it in place of the
 * target only when every step succeeds. Fault installs a SafeWriteFaults hook for its lifetime
 * that fails one named step with an error number. Each failure test then checks that the old bytes
 * stand, that leftovers finds no extra file, and that the message names the file and the reason.
 * realFullDisk uses a small tmpfs, mounted only as root, for a real full disk, also through
 * Settings::write.
 */
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include "core/SafeWrite.h"
#include "core/Settings.h"

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as "<missing>", so it never equals expected empty content.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Makes the old file without SafeWrite; a QVERIFY here returns from this helper only, after
// recording the failure.
void writePlain(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
}

// Names in the folder other than the ones given: a temporary file left behind shows here.
QStringList leftovers(const QString& dir, const QStringList& expected) {
  // Hidden is included so a temporary file with a dot-prefixed name is found too.
  QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& e : expected) names.removeAll(e);
  return names;
}

// Fails one step of every safe write with an error number; a write may be cut short first.
struct Fault {
  Fault(SafeWriteFaults::Step step, int error, qint64 shortBy = 0) {
    // The hook runs for every step with the path and a pointer to the cut-short amount. Other
    // steps get 0, meaning no fault; the chosen step gets shortBy and the error number.
    SafeWriteFaults::setHook([=](SafeWriteFaults::Step s, const QString&, qint64* cut) {
      if (s != step) return 0;
      *cut = shortBy;
      return error;
    });
  }
  // Clearing the hook ends the fault with the object's scope; with copying deleted, only one
  // destructor clears it.
  ~Fault() { SafeWriteFaults::clearHook(); }
  Fault(const Fault&) = delete;
  Fault& operator=(const Fault&) = delete;
};

}  // namespace

// Registers Step so it can be a QTest data column.
Q_DECLARE_METATYPE(SafeWriteFaults::Step)

class SafeWriteTest : public QObject {
  Q_OBJECT

 private slots:
  // Shorter after longer and then empty: the replaced file must hold exactly the new bytes each
  // time, with no temporary file left.
  void writesAndReplaces() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("预警列表"));
    QString error;
    QVERIFY(writeFileSafely(path, "first", &error));
    QCOMPARE(readAll(path), QByteArray("first"));
    QVERIFY(writeFileSafely(path, "second, longer", &error));
    QCOMPARE(readAll(path), QByteArray("second, longer"));
    QVERIFY(writeFileSafely(path, QByteArray(), &error));
    QCOMPARE(readAll(path), QByteArray());
    QVERIFY(error.isEmpty());
    QCOMPARE(leftovers(dir.path(), {QStringLiteral("预警列表")}), QStringList());
  }

  void streamedWriteInPieces() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.csv"));
    SafeFile file(path);
    QVERIFY(file.open());
    // Each piece is written to the temporary file through the open SafeFile.
    for (int i = 0; i < 1000; ++i) QVERIFY(file.write(QByteArray::number(i) + "\r\n"));
    QVERIFY(!QFile::exists(path));  // nothing is in place before the commit
    QVERIFY(file.commit());
    // After commit the file holds every piece, ending with "999\r\n".
    QVERIFY(readAll(path).endsWith("999\r\n"));
  }

  void modesOfNewAndExistingFiles() {
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("登录密钥"));
    // The mode given is applied to a new file; masking st_mode with 0777 drops the file-type bits.
    QVERIFY(writeFileSafely(secret, "key", nullptr, 0600));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(secret).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    // An existing file keeps its own mode when it is replaced.
    const QString shared = dir.filePath(QStringLiteral("配置.ini"));
    writePlain(shared, "a");
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
    // With no mode passed, the existing 0640 is kept.
    QVERIFY(writeFileSafely(shared, "b"));
    QCOMPARE(::stat(QFile::encodeName(shared).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0640);
  }

  // Whatever step fails, the old file stays byte for byte, no temporary file is left, and the
  // reason is given in Chinese.
  void failureLeavesTheOldFile_data() {
    QTest::addColumn<SafeWriteFaults::Step>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("shortBy");
    QTest::addColumn<QString>("expected");
    QTest::newRow("temporary file cannot be made")
        << SafeWriteFaults::Step::Open << EACCES << qint64(0) << "保存文件失败：配置.ini（没有写入的权限）";
    QTest::newRow("disk full while writing")
        << SafeWriteFaults::Step::Write << ENOSPC << qint64(0) << "保存文件失败：配置.ini（磁盘空间不足）";
    // A write cut short by 3 bytes before failing gives the same message as one that writes
    // nothing.
    QTest::newRow("disk full after part of the bytes")
        << SafeWriteFaults::Step::Write << ENOSPC << qint64(3) << "保存文件失败：配置.ini（磁盘空间不足）";
    QTest::newRow("flush to disk fails") << SafeWriteFaults::Step::Sync << EIO << qint64(0)
                                         << "保存文件失败：配置.ini（读写磁盘出错）";
    QTest::newRow("close reports a lost write")
        << SafeWriteFaults::Step::Close << EDQUOT << qint64(0) << "保存文件失败：配置.ini（磁盘配额已用完）";
    QTest::newRow("rename fails") << SafeWriteFaults::Step::Rename << EROFS << qint64(0)
                                  << "保存文件失败：配置.ini（磁盘只能读取）";
  }
  void failureLeavesTheOldFile() {
    QFETCH(SafeWriteFaults::Step, step);
    QFETCH(int, error);
    QFETCH(qint64, shortBy);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    const QByteArray old("[账号]\r\n账号=张三\r\n");
    writePlain(path, old);
    // The fault stays in place until the end of the test, so every write below meets it.
    const Fault fault(step, error, shortBy);
    QString message;
    QVERIFY(!writeFileSafely(path, QByteArray("[账号]\r\n账号=李四\r\n"), &message));
    QCOMPARE(message, expected);
    QCOMPARE(readAll(path), old);
    QCOMPARE(leftovers(dir.path(), {QStringLiteral("配置.ini")}), QStringList());
  }

  // The new file is in place before the folder is flushed: a failure there is reported, the new
  // bytes stand.
  void folderFlushFailureIsReported() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("预警列表"));
    // The folder flush comes after the rename, so writeFileSafely returns false while the new
    // bytes are already in place.
    const Fault fault(SafeWriteFaults::Step::SyncFolder, EIO);
    QString message;
    QVERIFY(!writeFileSafely(path, "new", &message));
    QCOMPARE(message, QStringLiteral("保存文件失败：预警列表（读写磁盘出错）"));
    QCOMPARE(readAll(path), QByteArray("new"));
  }

  // The fault covers only the first write; later writes and commit still fail, and errorText keeps
  // the first reason.
  void laterWritesFailAfterOneFailed() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.csv"));
    SafeFile file(path);
    QVERIFY(file.open());
    {
      const Fault fault(SafeWriteFaults::Step::Write, ENOSPC);
      QVERIFY(!file.write("a"));
    }
    QVERIFY(!file.write("b"));
    QVERIFY(!file.commit());
    QCOMPARE(file.errorText(), QStringLiteral("保存文件失败：导出.csv（磁盘空间不足）"));
    // The failed commit leaves neither the target nor a temporary file.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(leftovers(dir.path(), {}), QStringList());
  }

  void folderInTheWay() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("导出.csv")));
    QString message;
    // A folder with the target's name gets its own reason instead of a generic failure.
    QVERIFY(!writeFileSafely(dir.filePath(QStringLiteral("导出.csv")), "x", &message));
    QCOMPARE(message, QStringLiteral("保存文件失败：导出.csv（同名的文件夹已存在）"));
  }

  // A real full file system: a small tmpfs, mounted where the test may (as root), else skipped.
  void realFullDisk() {
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // Needs root for mount; otherwise the test is skipped.
    if (::geteuid() != 0 || ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
      QSKIP("a small file system cannot be mounted here");
    // Declared after dir, so the tmpfs is unmounted before QTemporaryDir removes the folder, even
    // when a QVERIFY returns early.
    struct Unmount {
      QByteArray at;
      ~Unmount() { ::umount(at.constData()); }
    } unmount{mountPoint};
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    // Each repeat is 20 UTF-8 bytes, so the old file is 2000 bytes.
    const QByteArray old = QByteArray("[次数]\r\n销售=7\r\n").repeated(100);
    QVERIFY(writeFileSafely(path, old));
    // Fill the rest of the disk with another file.
    {
      QFile filler(dir.filePath(QStringLiteral("filler")));
      QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
      const QByteArray block(1024, 'x');
      // Unbuffered 1 KiB writes go on until one comes up short, leaving less than a block free.
      while (filler.write(block) == block.size()) {
      }
    }
    QString message;
    // 8192 more bytes cannot fit, so the write must fail with the disk-full reason and keep the
    // old 2000 bytes.
    QVERIFY(!writeFileSafely(path, old + QByteArray(8192, 'y'), &message));
    QCOMPARE(message, QStringLiteral("保存文件失败：配置.ini（磁盘空间不足）"));
    QCOMPARE(readAll(path), old);
    QCOMPARE(leftovers(dir.path(), {QStringLiteral("配置.ini"), QStringLiteral("filler")}), QStringList());
    // The settings file on the full disk: a write fails, every setting stays.
    const Settings settings(path);
    // Settings::write of a 9000-character value on the same full disk fails and leaves the file as
    // it was.
    QVERIFY(!settings.write(QStringLiteral("次数"), QStringLiteral("采购"), QString(9000, QLatin1Char('9'))));
    QCOMPARE(readAll(path), old);
  }
};

QTEST_GUILESS_MAIN(SafeWriteTest)
#include "tst_safewrite.moc"
