#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "core/Settings.h"

namespace {

QByteArray gbk(const QString& s) {
  QStringEncoder e("GB18030");
  return e.encode(s);
}
QString fromGbk(const QByteArray& b) {
  QStringDecoder d("GB18030");
  return d.decode(b);
}
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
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

  void writeCreatesGbkFileAndReadsBack() {
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("配置.ini")));
    QVERIFY(s.write(QStringLiteral("打印信息"), QStringLiteral("公司名"), QStringLiteral("青禾商店")));
    QVERIFY(s.write(QStringLiteral("账号"), QStringLiteral("账号"), QStringLiteral("admin")));
    QVERIFY(s.write(QStringLiteral("打印信息"), QStringLiteral("地址"), QStringLiteral("城东路1号")));
    QVERIFY(s.write(QStringLiteral("打印信息"), QStringLiteral("公司名"), QStringLiteral("新名字")));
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
    QCOMPARE(s.read(QStringLiteral("  颜色"), QStringLiteral(" 库存")), QStringLiteral("123"));
    QVERIFY(s.write(QStringLiteral("颜色"), QStringLiteral("库存"), QStringLiteral("456")));
    QVERIFY(s.write(QStringLiteral("颜色"), QStringLiteral("日记"), QStringLiteral("789")));
    QStringList after = before;
    after[6] = QStringLiteral("库存=456");
    after.insert(8, QStringLiteral("日记=789"));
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
    QCOMPARE(fromGbk(readAll(path)), QStringLiteral("[账号]\r\n账号=李四"));
  }

  void everyCharacterSurvives() {
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("配置.ini")));
    const QString value = QStringLiteral("€ 𠀀 ㈱ 鍠 Ω");  // outside GBK's two-byte range too
    QVERIFY(s.write(QStringLiteral("打印信息"), QStringLiteral("联系方式"), value));
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("联系方式")), value);
  }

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
    QVERIFY(s.write(QStringLiteral("节"), QStringLiteral("键"), value));
    QTEST(s.readNumber(QStringLiteral("节"), QStringLiteral("键")), "number");
    QTEST(s.readSwitch(QStringLiteral("节"), QStringLiteral("键")), "on");
    QTEST(s.readLineStyle(QStringLiteral("节"), QStringLiteral("键")), "lineStyle");
    QTEST(s.readColour(QStringLiteral("节"), QStringLiteral("键")), "colour");
  }

  void unwritableFileIsIgnored() {
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("没有的目录/配置.ini")));
    QVERIFY(!s.write(QStringLiteral("账号"), QStringLiteral("账号"), QStringLiteral("x")));
    QCOMPARE(s.read(QStringLiteral("账号"), QStringLiteral("账号")), QString());
  }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
