/*
 * Checks the GBK text helpers in both directions. It pins exact byte sequences for fixed strings,
 * checks lossless round trips with their encoded lengths, and decodes bytes as older files hold
 * them. toGbk and fromGbk must undo each other on every row, including characters outside GBK.
 */
#include <QTest>

#include "core/GbkText.h"

class TestGbkText : public QObject {
  Q_OBJECT

 private slots:
  void codecIsAvailable() { QVERIFY(gbkCodecAvailable()); }

  void knownBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii unchanged") << QStringLiteral("abc 123,=\"") << QByteArray("abc 123,=\"");
    // An empty string and empty bytes map to each other, so neither direction adds any byte.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("level-1 character") << QStringLiteral("啊") << QByteArray("\xB0\xA1");
    QTest::newRow("mixed") << QStringLiteral("苹果a")
                           << QByteArray(
                                  "\xC6\xBB\xB9\xFB"
                                  "a");
    QTest::newRow("full-width parenthesis") << QStringLiteral("（") << QByteArray("\xA3\xA8");
  }
  void knownBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toGbk(text), bytes);
    QCOMPARE(fromGbk(bytes), text);
  }

  void roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byteCount");
    QTest::newRow("common chinese") << QStringLiteral("可口可乐") << 8;
    // 15 bytes come from six Chinese characters at two bytes each, plus the comma, CR and LF at
    // one byte each.
    QTest::newRow("chinese and ascii") << QStringLiteral("商品名称,数量\r\n") << 15;
    // Characters outside GBK still survive: GB18030 gives them four bytes.
    QTest::newRow("outside gbk") << QStringLiteral("㐀€") << -1;
    QTest::newRow("outside the basic plane") << QString::fromUcs4(U"\U00020000") << 4;
  }
  void roundTrip() {
    QFETCH(QString, text);
    QFETCH(int, byteCount);
    const QByteArray bytes = toGbk(text);
    // A byteCount of -1 skips the length check and keeps only the round-trip comparison.
    if (byteCount >= 0) QCOMPARE(bytes.size(), byteCount);
    QCOMPARE(fromGbk(bytes), text);
  }

  void plainGbkFileReads() {
    // Bytes as an old GBK program wrote them: 配置 then an ASCII line break.
    QCOMPARE(fromGbk(QByteArray("\xC5\xE4\xD6\xC3\r\n")), QStringLiteral("配置\r\n"));
  }
};

QTEST_GUILESS_MAIN(TestGbkText)
#include "tst_gbktext.moc"
