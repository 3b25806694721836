/*
 * Checks the text form of document detail lines in both directions. detailText and
 * exchangeDetailText write each line as eight &-separated fields ended by CR LF, with the 【换】
 * marker line between the two grids of an exchange, and readDetailText splits such text back into
 * DetailParts. The round-trip cases put awkward cell text into each of the eight fields in turn,
 * and the reading cases show which input is dropped instead of refused.
 */
#include <QTest>

#include "documents/DetailText.h"

namespace {

DetailLine line(const QStringList& f) {
  DetailLine l;
  // QStringList::value returns an empty string past the end, so a shorter list gives empty
  // trailing fields.
  for (int i = 0; i < 8; ++i) l.fields[size_t(i)] = f.value(i);
  return l;
}

}  // namespace

// Lets QTest hold a QList<DetailLine> in a data column, as readingSkipsWhatIsNotALine_data does.
Q_DECLARE_METATYPE(QList<DetailLine>)

class TestDetailText : public QObject {
  Q_OBJECT

 private slots:
  void plainLinesAreWrittenAsTheCellsHoldThem() {
    const QList<DetailLine> lines{line({"a", "", "", "个", "1", "3.5", "3.5", ""}),
                                  line({"b", "10cm", "X1", "盒", "2", "1.25", "2.5", "赠品"})};
    QCOMPARE(detailText(lines), QStringLiteral("a&&&个&1&3.5&3.5&\r\nb&10cm&X1&盒&2&1.25&2.5&赠品\r\n"));
    const DetailParts parts = readDetailText(detailText(lines));
    QVERIFY(!parts.exchange);
    QCOMPARE(parts.lines, lines);
    QVERIFY(parts.given.isEmpty());
  }

  void exchangePutsTheMarkerLineBetweenTheGrids() {
    const DetailLine back = line({"旧杯", "", "", "个", "1", "5", "5", ""});
    const DetailLine given = line({"新杯", "", "", "个", "1", "6", "6", ""});
    const QString text = exchangeDetailText({back}, {given});
    QCOMPARE(text, QStringLiteral("旧杯&&&个&1&5&5&\r\n【换】\r\n新杯&&&个&1&6&6&\r\n"));
    const DetailParts parts = readDetailText(text);
    QVERIFY(parts.exchange);
    QCOMPARE(parts.lines, QList<DetailLine>{back});
    QCOMPARE(parts.given, QList<DetailLine>{given});
  }

  void emptyDocuments() {
    QCOMPARE(detailText({}), QString());
    // Even with both grids empty the marker line is written, and reading it back alone still sets
    // exchange, so an exchange with no lines stays an exchange.
    QCOMPARE(exchangeDetailText({}, {}), QStringLiteral("【换】\r\n"));
    const DetailParts parts = readDetailText(QStringLiteral("【换】\r\n"));
    QVERIFY(parts.exchange);
    QVERIFY(parts.lines.isEmpty() && parts.given.isEmpty());
  }

  void anyCellTextComesBack_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ampersand") << "R&D 用品";
    QTest::newRow("CR LF inside") << "第一行\r\n第二行";
    QTest::newRow("lone LF and CR") << "a\nb\rc";
    QTest::newRow("percent signs and escapes") << "100% %26 %25 %0A %";
    QTest::newRow("the marker") << "【换】货";
    QTest::newRow("the marker twice, and its escape") << "【换】【换】 %E3%80%90换】";
    QTest::newRow("bracket alone") << "【特价】";
    QTest::newRow("Chinese and blanks") << "  青禾 绿茶  ";
    QTest::newRow("empty") << "";
  }
  void anyCellTextComesBack() {
    QFETCH(QString, text);
    for (int field = 0; field < 8; ++field) {
      QStringList fields{"名", "规", "型", "个", "1", "2", "2", "备"};
      // Each pass puts the test text into a different field, so both the first field and the
      // eighth, which takes any extra &, are covered.
      fields[field] = text;
      const DetailLine l = line(fields);
      const DetailParts single = readDetailText(detailText({l, l}));
      QVERIFY(!single.exchange);
      QCOMPARE(single.lines, (QList<DetailLine>{l, l}));
      const DetailParts exchange = readDetailText(exchangeDetailText({l}, {l, l}));
      QVERIFY(exchange.exchange);
      QCOMPARE(exchange.lines, QList<DetailLine>{l});
      QCOMPARE(exchange.given, (QList<DetailLine>{l, l}));
    }
  }

  void textsWithoutEscapesAreStoredUnchanged() {
    const DetailLine l = line({"可乐", "500ml", "瓶装", "瓶", "2", "3.5", "7", "【夏季】 100%全麦 5% %"});
    QCOMPARE(detailLineText(l), QStringLiteral("可乐&500ml&瓶装&瓶&2&3.5&7&【夏季】 100%全麦 5% %\r\n"));
    // & is written as %26, and a % that would start such an escape is written as %25, so the cell
    // text "%26" becomes "%2526" and reads back unchanged.
    QCOMPARE(detailLineText(line({"a&b", "%26", "", "", "", "", "", ""})), QStringLiteral("a%26b&%2526&&&&&&\r\n"));
  }

  void readingSkipsWhatIsNotALine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<DetailLine>>("expected");
    const DetailLine a = line({"a", "", "", "个", "1", "2", "2", ""});
    // Text after the last CR LF is not a line, so b is dropped and only a is read.
    QTest::newRow("last line without a line break") << "a&&&个&1&2&2&\r\nb&&&个&1&2&2&" << QList<DetailLine>{a};
    QTest::newRow("too few fields") << "x&y\r\na&&&个&1&2&2&\r\n" << QList<DetailLine>{a};
    QTest::newRow("LF only") << "a&&&个&1&2&2&\n" << QList<DetailLine>{a};
    // Splitting stops after the seventh &, so "x&y" stays whole in the remark field.
    QTest::newRow("more than seven & stay in the eighth field")
        << "a&&&个&1&2&2&x&y\r\n"
        << QList<DetailLine>{line({"a", "", "", "个", "1", "2", "2", "x&y"})};
    QTest::newRow("a percent sign that is no escape stays")
        << "a&&&个&1&2&2&100%全麦\r\n"
        << QList<DetailLine>{line({"a", "", "", "个", "1", "2", "2", "100%全麦"})};
  }
  void readingSkipsWhatIsNotALine() {
    QFETCH(QString, text);
    QFETCH(QList<DetailLine>, expected);
    QCOMPARE(readDetailText(text).lines, expected);
  }
};

QTEST_GUILESS_MAIN(TestDetailText)
#include "tst_detailtext.moc"
