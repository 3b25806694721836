/*
 * Checks ItemAbbreviation, which turns an item name into a short code. Each GB2312 Chinese
 * character becomes the capital initial letter of its reading, and ASCII letters are upper-cased.
 * Every other character, digits and signs included, is kept as it is. The table rows pin single
 * cases. A brute-force walk over both GB2312 levels, decoded through fromGbk, proves that every
 * table character yields exactly one letter from A to Z. A last set checks where each letter's
 * block begins in level 1.
 */
#include <QTest>

#include "core/GbkText.h"
#include "core/ItemAbbreviation.h"

class TestItemAbbreviation : public QObject {
  Q_OBJECT

 private slots:
  void abbreviation_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("abbreviation");
    QTest::newRow("chinese with ascii") << QStringLiteral("苹果ab1") << QStringLiteral("PGAB1");
    QTest::newRow("brand and size") << QStringLiteral("可口可乐500ml") << QStringLiteral("KKKL500ML");
    QTest::newRow("initial-less readings") << QStringLiteral("安慕希") << QStringLiteral("AMX");
    QTest::newRow("full-width signs stay") << QStringLiteral("（特价）") << QStringLiteral("（TJ）");
    // A character with more than one reading always gets one fixed letter, so the abbreviation
    // never depends on the surrounding characters.
    QTest::newRow("重 reads zhong") << QStringLiteral("重庆") << QStringLiteral("ZQ");
    QTest::newRow("红茶") << QStringLiteral("红茶") << QStringLiteral("HC");
    // Different names may map to the same abbreviation.
    QTest::newRow("黄茶 shares it") << QStringLiteral("黄茶") << QStringLiteral("HC");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("ascii signs and spaces") << QStringLiteral("a-b c/2.5kg") << QStringLiteral("A-B C/2.5KG");
    QTest::newRow("upper case stays") << QStringLiteral("ABC") << QStringLiteral("ABC");
    QTest::newRow("e and o finals") << QStringLiteral("饿欧") << QStringLiteral("EO");
    QTest::newRow("first readings") << QStringLiteral("行长乐都还") << QStringLiteral("XCLDH");
    QTest::newRow("zh ch sh give one letter") << QStringLiteral("中长山") << QStringLiteral("ZCS");
    QTest::newRow("level-2 character") << QStringLiteral("亍") << QStringLiteral("C");
    QTest::newRow("full-width letters stay") << QStringLiteral("ＡＢ茶") << QStringLiteral("ＡＢC");
    // Only GB2312 characters are looked up. A character outside GB2312 passes through unchanged,
    // while the following 茶 still becomes C.
    QTest::newRow("outside gb2312 stays") << QStringLiteral("㐀茶") << QStringLiteral("㐀C");
    QTest::newRow("traditional form stays") << QStringLiteral("蘋果") << QStringLiteral("蘋G");
    QTest::newRow("non-ascii latin stays") << QStringLiteral("café") << QStringLiteral("CAFé");
    QTest::newRow("outside the basic plane stays")
        << QString::fromUcs4(U"\U00020000a") << QString::fromUcs4(U"\U00020000A");
  }
  void abbreviation() {
    QFETCH(QString, name);
    QFETCH(QString, abbreviation);
    QCOMPARE(ItemAbbreviation(name), abbreviation);
  }

  // Every character of GB2312 levels 1 and 2 gets a letter.
  void everyTableCharacterHasALetter_data() {
    QTest::addColumn<int>("firstByteFrom");
    QTest::addColumn<int>("firstByteTo");
    QTest::newRow("level 1") << 0xB0 << 0xD7;
    QTest::newRow("level 2") << 0xD8 << 0xF7;
  }
  void everyTableCharacterHasALetter() {
    QFETCH(int, firstByteFrom);
    QFETCH(int, firstByteTo);
    int checked = 0;
    for (int first = firstByteFrom; first <= firstByteTo; ++first) {
      for (int second = 0xA1; second <= 0xFE; ++second) {
        if (first == 0xD7 && second >= 0xFA) continue;  // unassigned in GB2312
        const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
        const QByteArray bytes(pair, 2);
        const QString ch = fromGbk(bytes);
        // Each two-byte pair must decode to a single UTF-16 unit, so the abbreviation is checked
        // on exactly one character.
        QCOMPARE(ch.size(), 1);
        const QString piece = ItemAbbreviation(ch);
        // The failure message shows the character, its two bytes in hex and what it produced.
        QVERIFY2(piece.size() == 1 && piece.at(0) >= u'A' && piece.at(0) <= u'Z',
                 qPrintable(QStringLiteral("%1 (%2) gave %3").arg(ch, QString::fromLatin1(bytes.toHex()), piece)));
        ++checked;
      }
    }
    // Level 1 has 40 first bytes × 94 second bytes = 3760 pairs. Minus the five pairs skipped
    // above, that gives 3755. Level 2 has 32 × 94 = 3008.
    QCOMPARE(checked, firstByteFrom == 0xB0 ? 3755 : 3008);
  }

  // GB2312 sorts level 1 by reading: the first character of each letter's block starts it.
  void levelOneBlocksStartRight_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("letter");
    // There are no rows for I, U or V, because no reading begins with those letters. 匝 and 座 both
    // check the Z block.
    const char* const rows[][2] = {{"啊", "A"}, {"芭", "B"}, {"擦", "C"}, {"搭", "D"}, {"蛾", "E"}, {"发", "F"},
                                   {"噶", "G"}, {"哈", "H"}, {"击", "J"}, {"喀", "K"}, {"垃", "L"}, {"妈", "M"},
                                   {"拿", "N"}, {"哦", "O"}, {"啪", "P"}, {"期", "Q"}, {"然", "R"}, {"撒", "S"},
                                   {"塌", "T"}, {"挖", "W"}, {"昔", "X"}, {"压", "Y"}, {"匝", "Z"}, {"座", "Z"}};
    for (const auto& row : rows) QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
  }
  void levelOneBlocksStartRight() {
    QFETCH(QString, character);
    QFETCH(QString, letter);
    QCOMPARE(ItemAbbreviation(character), letter);
  }
};

QTEST_GUILESS_MAIN(TestItemAbbreviation)
#include "tst_itemabbreviation.moc"
