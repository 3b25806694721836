/*
 * Tests Settings, which reads and writes keyed values in named sections of an INI file, using a
 * fresh temporary folder for each case. The cases cover the defaults a missing file gives,
 * re-reading after another program changes the file, the exact bytes a write produces, and keeping
 * a foreign file's comments, spacing and line breaks. They also cover choosing between GB18030 and
 * UTF-8, cutting long values, and a failed save that leaves the file as it was. The helpers encode
 * and decode with GB18030, so fixtures and expected bytes match the encoding the program writes.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>

#include "core/SafeWrite.h"
#include "core/Settings.h"

namespace {

// GB18030 is a superset of GBK, so characters outside GBK's two-byte range still get a code here
// (four bytes) instead of being lost.
QByteArray gbk(const QString& s) {
  QStringEncoder e("GB18030");
  return e.encode(s);
}
QString fromGbk(const QByteArray& b) {
  QStringDecoder d("GB18030");
  return d.decode(b);
}
// A file that cannot be opened gives empty bytes, so a missing file compares equal to an empty
// one.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// On failure, QVERIFY here returns only from this helper; the failure is still recorded against
// the running test, and nothing is written.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  // With no file, each reader falls back to its default: empty text, number 0, switch on, the
  // colour value the test expects, and line style 1. None of these reads creates the file.
  void missingFileReadsEmpty() {
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("配置.ini")));
    QCOMPARE(s.read(QStringLiteral("账号"), QStringLiteral("账号")), QString());
    QCOMPARE(s.readNumber(QStringLiteral("报表页数"), QStringLiteral("报表页数")), 0);
    QVERIFY(s.readSwitch(QStringLiteral("显示颜色"), QStringLiteral("显示颜色")));
    QCOMPARE(s.readColour(QStringLiteral("颜色"), QStringLiteral("库存")), 4079166u);
    QCOMPARE(s.readLineStyle(QStringLiteral("线条"), QStringLiteral("库存")), 1);
    QVERIFY(!QFile::exists(s.path()));
  }

  // A read keeps where the file's sections are while the file stays the same; another program that
  // changes the file in any way is seen at the next read. The file is older than a clock tick at
  // the first read, so that reading is kept.
  void changeByAnotherProgramIsSeen_data() {
    // Each row changes the file in a way that leaves some of its properties the same as at the
    // first read, so no one of those properties alone shows the change.
    QTest::addColumn<QString>("change");
    QTest::newRow("new file renamed over it, same size") << "rename";
    QTest::newRow("rewritten in place, same size, old times put back") << "in place";
    QTest::newRow("grown in place") << "append";
    QTest::newRow("deleted") << "delete";
    QTest::newRow("replaced by a folder") << "folder";
  }
  void changeByAnotherProgramIsSeen() {
    QFETCH(QString, change);
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("配置.ini")));
    const QByteArray before = gbk(QStringLiteral("[打印信息]\r\n公司名=甲店\r\n[颜色]\r\n库存=1\r\n"));
    const QByteArray after = gbk(QStringLiteral("[打印信息]\r\n公司名=乙店\r\n[颜色]\r\n库存=2\r\n"));
    QCOMPARE(before.size(), after.size());
    writeAll(s.path(), before);
    // The file times are set ten minutes into the past, well clear of the clock resolution of any
    // file system.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-600);
    const auto setOldTimes = [&] {
      QFile f(s.path());
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
      QVERIFY(f.setFileTime(old, QFileDevice::FileAccessTime));
    };
    // The short sleep puts a gap between the last change to the file and the first read.
    setOldTimes();
    QThread::msleep(100);
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("公司名")), QStringLiteral("甲店"));
    QCOMPARE(s.read(QStringLiteral("颜色"), QStringLiteral("库存")), QStringLiteral("1"));
    // Reading the first section again after a read from the second checks that alternating
    // sections gives the same answers.
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("公司名")), QStringLiteral("甲店"));

    QString company = QStringLiteral("乙店");
    QString colour = QStringLiteral("2");
    if (change == QLatin1String("rename")) {
      // The replacement file has the same size and a new identity on disk.
      QVERIFY(writeFileSafely(s.path(), after));
    } else if (change == QLatin1String("in place")) {
      QFile f(s.path());
      QVERIFY(f.open(QIODevice::ReadWrite));
      QCOMPARE(f.write(after), after.size());
      f.close();
      // Size, modification time and access time all match the first reading again, so only the
      // content differs.
      setOldTimes();
    } else if (change == QLatin1String("append")) {
      QFile f(s.path());
      QVERIFY(f.open(QIODevice::Append));
      // The appended section repeats 打印信息, and this later copy gives 公司名 a different value.
      f.write(gbk(QStringLiteral("[打印信息]\r\n公司名=丙店\r\n")));
      // The first 打印信息 section still answers for 公司名 and 颜色 is untouched, so the earlier values
      // stay.
      company = QStringLiteral("甲店");
      colour = QStringLiteral("1");
      // While the appended section has no 地址 yet, the key reads empty.
      QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("地址")), QString());
      f.write(gbk(QStringLiteral("地址=东路\r\n")));
      f.close();
      // A key missing from the first copy of a section is found in the later copy that was
      // appended.
      QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("地址")), QStringLiteral("东路"));
    } else {
      QVERIFY(QFile::remove(s.path()));
      // Both the deleted file and a folder at the path read as a missing file, giving empty
      // values.
      if (change == QLatin1String("folder")) QVERIFY(QDir().mkdir(s.path()));
      company.clear();
      colour.clear();
    }
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("公司名")), company);
    QCOMPARE(s.read(QStringLiteral("颜色"), QStringLiteral("库存")), colour);
  }

  // Writes to a new file go in the order first seen: sections in order, keys in order, CR LF line
  // breaks and a blank line between sections. Writing 公司名 a second time replaces its value in
  // place instead of adding a line.
  void writeCreatesGbkFileAndReadsBack() {
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("配置.ini")));
    QVERIFY(s.write(QStringLiteral("打印信息"), QStringLiteral("公司名"), QStringLiteral("青禾商店")));
    QVERIFY(s.write(QStringLiteral("账号"), QStringLiteral("账号"), QStringLiteral("admin")));
    QVERIFY(s.write(QStringLiteral("打印信息"), QStringLiteral("地址"), QStringLiteral("城东路1号")));
    QVERIFY(s.write(QStringLiteral("打印信息"), QStringLiteral("公司名"), QStringLiteral("新名字")));
    // The expected bytes are GBK-encoded, so the new file is written in the program's own
    // encoding.
    QCOMPARE(readAll(s.path()),
             gbk(QStringLiteral("[打印信息]\r\n公司名=新名字\r\n地址=城东路1号\r\n\r\n[账号]\r\n账号="
                                "admin\r\n")));
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("公司名")), QStringLiteral("新名字"));
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("地址")), QStringLiteral("城东路1号"));
  }

  void foreignFileKeepsEverything_data() {
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("CR LF") << "\r\n";
    QTest::newRow("LF") << "\n";
  }
  // The foreign file has comments starting with ; and #, blank lines, and spaces around the
  // section name, the key and the value. Only the lines the writes touch may change.
  void foreignFileKeepsEverything() {
    QFETCH(QString, lineBreak);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    const QStringList before = {QStringLiteral("; 由其他程序写的注释"),
                                QStringLiteral("[其他]"),
                                QStringLiteral("甲=1"),
                                QString(),
                                QStringLiteral("  [ 颜色 ]"),
                                QStringLiteral("报表=255"),
                                QStringLiteral("  库存 = 123 "),
                                QStringLiteral("# 另一个注释"),
                                QString(),
                                QStringLiteral("[次数]"),
                                QStringLiteral("销售=7")};
    writeAll(path, gbk(before.join(lineBreak) + lineBreak));
    Settings s(path);
    QCOMPARE(s.read(QStringLiteral("颜色"), QStringLiteral("库存")), QStringLiteral("123"));
    // Spaces around the section and key names asked for are ignored too, just as in the file.
    QCOMPARE(s.read(QStringLiteral("  颜色"), QStringLiteral(" 库存")), QStringLiteral("123"));
    QVERIFY(s.write(QStringLiteral("颜色"), QStringLiteral("库存"), QStringLiteral("456")));
    QVERIFY(s.write(QStringLiteral("颜色"), QStringLiteral("日记"), QStringLiteral("789")));
    QStringList after = before;
    // The rewritten line drops the spaces the original line had around the key and value.
    after[6] = QStringLiteral("库存=456");
    // The new key lands after the section's last non-blank line, the # comment included, and
    // before the blank line that closes the section.
    after.insert(8, QStringLiteral("日记=789"));
    // The file's own line break (CR LF or LF) is kept for every line, including the inserted one.
    QCOMPARE(fromGbk(readAll(path)), after.join(lineBreak) + lineBreak);
    QCOMPARE(s.read(QStringLiteral("其他"), QStringLiteral("甲")), QStringLiteral("1"));
    QCOMPARE(s.read(QStringLiteral("次数"), QStringLiteral("销售")), QStringLiteral("7"));
  }

  void lastLineWithoutBreak() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    writeAll(path, gbk(QStringLiteral("[账号]\r\n账号=张三")));
    Settings s(path);
    QCOMPARE(s.read(QStringLiteral("账号"), QStringLiteral("账号")), QStringLiteral("张三"));
    QVERIFY(s.write(QStringLiteral("账号"), QStringLiteral("账号"), QStringLiteral("李四")));
    // The rewritten file still ends without a final line break, as the original did.
    QCOMPARE(fromGbk(readAll(path)), QStringLiteral("[账号]\r\n账号=李四"));
  }

  void everyCharacterSurvives() {
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("配置.ini")));
    // Every one of these characters must come back intact after a write and a read.
    const QString value = QStringLiteral("€ 𠀀 ㈱ 鍠 Ω");  // outside GBK's two-byte range too
    QVERIFY(s.write(QStringLiteral("打印信息"), QStringLiteral("联系方式"), value));
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("联系方式")), value);
  }

  // Columns give, for each stored text, what readNumber, readSwitch, readLineStyle and readColour
  // return. A value of 0 gives the default colour. The switch is on only when the value is absent
  // or 真. Line style keeps 0 and 3, but 12 and 300 become 1, and text that is not a number gives
  // 0. Only the leading digits count, so 12ab reads as 12.
  void numbersAndSwitches_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("lineStyle");
    QTest::addColumn<quint32>("colour");
    QTest::newRow("absent") << "" << qint64(0) << true << 1 << 4079166u;
    QTest::newRow("zero") << "0" << qint64(0) << false << 0 << 4079166u;
    QTest::newRow("真") << "真" << qint64(0) << true << 0 << 4079166u;
    QTest::newRow("假") << "假" << qint64(0) << false << 0 << 4079166u;
    QTest::newRow("300") << "300" << qint64(300) << false << 1 << 300u;
    QTest::newRow("leading digits") << "12ab" << qint64(12) << false << 1 << 12u;
    QTest::newRow("style 3") << "3" << qint64(3) << false << 3 << 3u;
    QTest::newRow("colour") << "255" << qint64(255) << false << 1 << 255u;
  }
  void numbersAndSwitches() {
    QFETCH(QString, value);
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("配置.ini")));
    // The absent row writes an empty value, which every reader treats the same as a missing key.
    QVERIFY(s.write(QStringLiteral("节"), QStringLiteral("键"), value));
    QTEST(s.readNumber(QStringLiteral("节"), QStringLiteral("键")), "number");
    QTEST(s.readSwitch(QStringLiteral("节"), QStringLiteral("键")), "on");
    QTEST(s.readLineStyle(QStringLiteral("节"), QStringLiteral("键")), "lineStyle");
    QTEST(s.readColour(QStringLiteral("节"), QStringLiteral("键")), "colour");
  }

  void unwritableFileIsIgnored() {
    QTemporaryDir dir;
    // The parent folder does not exist, so the write cannot create the file.
    Settings s(dir.filePath(QStringLiteral("没有的目录/配置.ini")));
    // The failed write returns false, and nothing it tried to store is visible to a later read.
    QVERIFY(!s.write(QStringLiteral("账号"), QStringLiteral("账号"), QStringLiteral("x")));
    QCOMPARE(s.read(QStringLiteral("账号"), QStringLiteral("账号")), QString());
  }

  // A file in UTF-8 is read as UTF-8 and written back in UTF-8 (its mark kept); a GBK file stays
  // GBK; a file of plain ASCII is taken as GBK, the program's own encoding.
  void encodingIsKept_data() {
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") << "UTF-8";
    QTest::newRow("UTF-8 without mark") << QByteArray() << "UTF-8";
    QTest::newRow("GBK") << QByteArray() << "GBK";
  }
  void encodingIsKept() {
    QFETCH(QByteArray, mark);
    QFETCH(QString, encoding);
    // bytesOf builds the file's bytes for this row: the byte order mark, if any, followed by the
    // text in the row's encoding. The expected file after the writes is built the same way.
    const auto bytesOf = [&](const QString& text) { return mark + (encoding == "GBK" ? gbk(text) : text.toUtf8()); };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    writeAll(path, bytesOf(QStringLiteral("[打印信息]\r\n公司名=青禾商店\r\n[账号]\r\n账号=张三\r\n")));
    Settings s(path);
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("公司名")), QStringLiteral("青禾商店"));
    QCOMPARE(s.read(QStringLiteral("账号"), QStringLiteral("账号")), QStringLiteral("张三"));
    QVERIFY(s.write(QStringLiteral("账号"), QStringLiteral("账号"), QStringLiteral("李四")));
    QVERIFY(s.write(QStringLiteral("次数"), QStringLiteral("销售"), QStringLiteral("3")));
    // A new section goes after a blank line at the end, in the file's encoding and with its mark
    // kept.
    QCOMPARE(readAll(path), bytesOf(QStringLiteral("[打印信息]\r\n公司名=青禾商店\r\n[账号]\r\n账号=李四\r\n\r\n"
                                                   "[次数]\r\n销售=3\r\n")));
    QCOMPARE(s.read(QStringLiteral("账号"), QStringLiteral("账号")), QStringLiteral("李四"));
  }

  // GBK text whose bytes happen to be valid UTF-8 (袁 is D4 AC) is still GBK: a file is taken
  // for UTF-8 only when it holds a character of three or more bytes, as every Chinese one is.
  void gbkThatLooksLikeUtf8StaysGbk() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    const QByteArray bytes = gbk(QStringLiteral("[a]\r\nb=袁\r\n"));
    QVERIFY(QString::fromUtf8(bytes).toUtf8() == bytes);  // the fixture is valid UTF-8
    writeAll(path, bytes);
    Settings s(path);
    QCOMPARE(s.read(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("袁"));
    QVERIFY(s.write(QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("1")));
    // The added key is written in GBK, so the file was taken as GBK, not rewritten as UTF-8.
    QCOMPARE(readAll(path), gbk(QStringLiteral("[a]\r\nb=袁\r\nc=1\r\n")));
  }

  // A value that ends in half a GBK character reads with U+FFFD in its place, and reads the same
  // after another key of the file was written.
  void valueEndingInHalfACharacter() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    // A lone lead byte comes right before CR LF, so the last character of the value is cut in
    // half.
    writeAll(path, gbk(QStringLiteral("[打印信息]\r\n公司名=青禾")) + "\xD5\r\n");
    Settings s(path);
    const QString expected = QStringLiteral("青禾") + QChar(0xFFFD);
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("公司名")), expected);
    // Saving another section rewrites the whole file, and the damaged value must survive the
    // rewrite unchanged.
    QVERIFY(s.write(QStringLiteral("次数"), QStringLiteral("销售"), QStringLiteral("1")));
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("公司名")), expected);
  }

  void asciiFileTakesGbk() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    writeAll(path, "[a]\r\nb=c\r\n");
    Settings s(path);
    QVERIFY(s.write(QStringLiteral("账号"), QStringLiteral("账号"), QStringLiteral("张三")));
    QCOMPARE(readAll(path), gbk(QStringLiteral("[a]\r\nb=c\r\n\r\n[账号]\r\n账号=张三\r\n")));
  }

  // A value longer than 10240 bytes reads as its first 10240 bytes (in the file's encoding),
  // never half a character.
  void longValueIsCut_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Worked limits, in bytes of the file's encoding: 6000 two-byte characters make 12000 bytes,
    // cut to 10240 / 2 = 5120. With one leading a, 1 + 2 × 5119 = 10239 bytes fit, and one more
    // character would reach 10241. Four-byte characters give 10240 / 4 = 2560. For UTF-8, 10240 /
    // 3 rounds down to 3413 characters, which is 10239 bytes.
    QTest::newRow("ASCII") << "GBK" << QString(20000, QLatin1Char('a')) << QString(10240, QLatin1Char('a'));
    QTest::newRow("exactly the limit") << "GBK" << QString(10240, QLatin1Char('a')) << QString(10240, QLatin1Char('a'));
    QTest::newRow("GBK two-byte characters") << "GBK" << QString(6000, QChar(0x9752)) << QString(5120, QChar(0x9752));
    QTest::newRow("GBK, a character across the limit")
        << "GBK" << QLatin1Char('a') + QString(6000, QChar(0x9752)) << QLatin1Char('a') + QString(5119, QChar(0x9752));
    QTest::newRow("GB18030 four-byte characters")
        << "GBK" << QString(3000, QChar(0x0E01)) << QString(2560, QChar(0x0E01));  // four bytes each there
    QTest::newRow("UTF-8 three-byte characters")
        << "UTF-8" << QString(4000, QChar(0x9752)) << QString(3413, QChar(0x9752));
  }
  void longValueIsCut() {
    QFETCH(QString, encoding);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    const QString text = QStringLiteral("[打印信息]\r\n公司名=") + value + QStringLiteral("\r\n地址=城东\r\n");
    writeAll(path, encoding == "GBK" ? gbk(text) : text.toUtf8());
    Settings s(path);
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("公司名")), expected);
    // The key after the long line still reads, so cutting a value does not upset how the following
    // lines are split.
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("地址")), QStringLiteral("城东"));
  }

  // A write that fails (the disk is full) keeps every setting the file held.
  void failedWriteKeepsTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置.ini"));
    const QByteArray old = gbk(QStringLiteral("[次数]\r\n销售=7\r\n[当天]\r\n当天=5\r\n"));
    writeAll(path, old);
    // The hook makes only the Write step of a safe save fail with ENOSPC and lets every other step
    // succeed, as a full disk would.
    SafeWriteFaults::setHook([](SafeWriteFaults::Step step, const QString&, qint64*) {
      return step == SafeWriteFaults::Step::Write ? ENOSPC : 0;
    });
    Settings s(path);
    QString error;
    const bool written = s.write(QStringLiteral("账号"), QStringLiteral("账号"), QStringLiteral("张三"), &error);
    // The hook is cleared before any check, so a failed check cannot leave it in place for the
    // tests that follow.
    SafeWriteFaults::clearHook();
    QVERIFY(!written);
    // The message names the file by its name alone and gives the reason for ENOSPC in Chinese.
    QCOMPARE(error, QStringLiteral("保存文件失败：配置.ini（磁盘空间不足）"));
    QCOMPARE(readAll(path), old);
    // The setting the file held before the failed save is still read.
    QCOMPARE(s.read(QStringLiteral("次数"), QStringLiteral("销售")), QStringLiteral("7"));
  }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
