#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/InstanceLock.h"

class InstanceLockTest : public QObject {
  Q_OBJECT

 private slots:
  // One program per folder: a second lock on the same folder is refused while the first is held,
  // and taken once it is let go. Another folder is independent.
  void secondProgramIsRefused() {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    {
      InstanceLock first;
      QVERIFY(first.acquire(dir.path()));
      QVERIFY(first.isHeld());
      InstanceLock second;
      QVERIFY(!second.acquire(dir.path()));
      QVERIFY(!second.isHeld());
      QCOMPARE(second.refusal(),
               QStringLiteral("程序已经在运行（数据目录：%1）").arg(QDir::toNativeSeparators(dir.path())));
      InstanceLock other;
      QVERIFY(other.acquire(elsewhere.path()));
    }
    InstanceLock later;
    QVERIFY(later.acquire(dir.path()));
  }

  // The lock of a program that was killed (no chance to let go) is taken over.
  void lockOfAKilledProgramIsTakenOver() {
    QTemporaryDir dir;
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      InstanceLock lock;
      if (!lock.acquire(dir.path())) ::_exit(1);
      ::raise(SIGKILL);
      ::_exit(2);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QVERIFY(QFile::exists(QDir(dir.path()).filePath(InstanceLock::fileName())));  // left behind
    InstanceLock lock;
    QVERIFY(lock.acquire(dir.path()));
  }

  // A folder where no lock file can be made says so.
  void folderWithoutRoomForTheLock() {
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("没有的目录"));
    InstanceLock lock;
    QVERIFY(!lock.acquire(missing));
    QCOMPARE(lock.refusal(),
             QStringLiteral("无法在数据目录中建立锁文件（数据目录：%1）").arg(QDir::toNativeSeparators(missing)));
  }
};

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "tst_instancelock.moc"
