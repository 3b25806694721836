#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "ui/FileDialogStart.h"

// File dialogs start on the desktop, or in the home folder when there is no desktop folder, so
// that a save dialog never offers a folder's name as the file name.
class TestFileDialogStart : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    QDir(home_.path()).rmdir(QStringLiteral("Desktop"));
  }

  void homeWhenThereIsNoDesktop() {
    QCOMPARE(dialogStartFolder(), home_.path());
    QCOMPARE(dialogStartPath(QStringLiteral("库存.csv")), QDir(home_.path()).filePath(QStringLiteral("库存.csv")));
    QCOMPARE(dialogStartPath(QString()), home_.path());
  }

  void desktopWhenItExists() {
    QVERIFY(QDir(home_.path()).mkdir(QStringLiteral("Desktop")));
    const QString desktop = QDir(home_.path()).filePath(QStringLiteral("Desktop"));
    QCOMPARE(dialogStartFolder(), desktop);
    QCOMPARE(dialogStartPath(QStringLiteral("客户通讯录.csv")),
             QDir(desktop).filePath(QStringLiteral("客户通讯录.csv")));
  }

 private:
  QTemporaryDir home_;
};

QTEST_GUILESS_MAIN(TestFileDialogStart)
#include "tst_filedialogstart.moc"
