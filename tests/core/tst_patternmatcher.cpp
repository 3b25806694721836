/*
 * Tests PatternMatcher, which runs one pattern over a subject and keeps the results. Run takes the
 * case-sensitive, multiline and global flags and returns false for a bad pattern. MatchCount,
 * GroupCount and Group(match, group) then read the results: matches are numbered from 1, group 0
 * is the whole match, and any index out of range gives an empty string. run_data holds the table
 * of patterns; run compares every group of every match. Further slots cover a failed pattern
 * clearing earlier results, the untouched default, copies sharing one result state, groups that
 * captured nothing, and a 200000-line subject.
 */
#include <QTest>

#include "core/PatternMatcher.h"

using Matches = QList<QStringList>;  // per match: whole match (group 0), then groups 1..n

class TestPatternMatcher : public QObject {
  Q_OBJECT

 private slots:
  void run_data();
  void run();
  void invalidPatternLeavesNoMatches();
  void nothingRun();
  void copiesShareState();
  void groupNumbersOutOfRange();
  void groupThatCapturedNothing();
  void largeSubject();
};

namespace {

// Eight lazy groups separated by & and closed by the escape \n, so each match ends at an LF. On CR
// LF lines the CR falls into the last group.
const QString kDetail8 = QStringLiteral("(.*?)&(.*?)&(.*?)&(.*?)&(.*?)&(.*?)&(.*?)&(.*?)\\n");
const QString kStock8 = QStringLiteral("(.*?),(.*?),(.*?),(.*?),(.*?),(.*?),(.*?),(.*?)\\n");
// The contact import's pattern ends in the two characters CR and LF themselves.
const QString kContact6 = QStringLiteral("(.*?),(.*?),(.*?),(.*?),(.*?),(.*?)") + QChar(0x0D) + QChar(0x0A);

// Builds one expected match: the whole text first, then the fields. fields(l1 + "\r\n", l1 + "\r",
// '&') expects the last field to end in "\r".
QStringList fields(const QString& whole, const QString& joined, QChar sep) {
  QStringList l{whole};
  l += joined.split(sep);
  return l;
}

}  // namespace

void TestPatternMatcher::run_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<QString>("subject");
  QTest::addColumn<bool>("caseSensitive");
  QTest::addColumn<bool>("multiline");
  QTest::addColumn<bool>("global");
  QTest::addColumn<Matches>("expected");

  {
    const QString l1 = QStringLiteral("可乐&500ml&瓶装&瓶&2&3.5&7&备注一");
    const QString l2 = QStringLiteral("雪碧&330ml&罐装&罐&1&2.5&2.5&");
    // The third line has no line feed, so kDetail8 cannot match it, giving two matches. l2 ends in
    // "&", so its eighth field is just "\r".
    const QString text = l1 + "\r\n" + l2 + "\r\n" + QStringLiteral("芬达&1&2&3&4&5&6&7");
    QTest::newRow("detail text: two CR LF lines, third without line break")
        << kDetail8 << text << false << true << true
        << Matches{fields(l1 + "\r\n", l1 + "\r", '&'), fields(l2 + "\r\n", l2 + "\r", '&')};
  }
  {
    const QString l1 = QStringLiteral("可乐&500ml&瓶装&瓶&2&3.5&7&备注一");
    const QString l2 = QStringLiteral("雪碧&330ml&罐装&罐&1&2.5&2.5&x");
    QTest::newRow("LF-only lines: last group without CR")
        << kDetail8 << l1 + "\n" + l2 + "\n"
        << false << true << true << Matches{fields(l1 + "\n", l1, '&'), fields(l2 + "\n", l2, '&')};
  }
  QTest::newRow("no line feed: no match")
      << kDetail8 << QStringLiteral("1&2&3&4&5&6&7&8") << false << true << true << Matches{};
  // The \n escape is LF only; a CR alone never ends a match.
  QTest::newRow("CR only line ends: no match")
      << kDetail8 << QStringLiteral("1&2&3&4&5&6&7&8\r1&2&3&4&5&6&7&8\r") << false << true << true << Matches{};
  QTest::newRow("empty subject") << kDetail8 << QString() << false << true << true << Matches{};
  {
    const QString ok1 = QStringLiteral("a,b,c,d,e,f,g,h");
    const QString shortLine = QStringLiteral("1,2,3,4,5,6,7");  // six commas
    const QString ok2 = QStringLiteral("i,j,k,l,m,n,o,p");
    // A dot does not take an LF, so the lazy groups cannot cross into the next line. The short
    // line fails on its own and the lines around it still match one each.
    QTest::newRow("line with fewer separators is skipped")
        << kStock8 << ok1 + "\r\n" + shortLine + "\r\n" + ok2 + "\n"
        << false << true << true << Matches{fields(ok1 + "\r\n", ok1 + "\r", ','), fields(ok2 + "\n", ok2, ',')};
  }
  {
    const QString line = QStringLiteral("可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季,冷饮");
    // The first seven separators close groups 1 to 7; the lazy last group reaches the LF and takes
    // the extra comma and the CR.
    QTest::newRow("more separators go to the last group")
        << kStock8 << line + "\r\n"
        << false << true << true
        << Matches{QStringList{line + "\r\n", QStringLiteral("可乐"), QStringLiteral("500ml"), QStringLiteral("瓶装"),
                               QStringLiteral("瓶"), QStringLiteral("10"), QStringLiteral("2.5"), QStringLiteral("3.5"),
                               QStringLiteral("夏季,冷饮\r")}};
  }
  {
    const QString line = QStringLiteral("未分类,客户甲,123,城东,8,老客户,常来");
    // kContact6 ends in CR LF itself, so the CR is not in the last group. Seven fields give the
    // sixth group "老客户,常来".
    QTest::newRow("literal CR LF pattern: contact line")
        << kContact6 << line + "\r\n"
        << false << true << true
        << Matches{QStringList{line + "\r\n", QStringLiteral("未分类"), QStringLiteral("客户甲"), QStringLiteral("123"),
                               QStringLiteral("城东"), QStringLiteral("8"), QStringLiteral("老客户,常来")}};
  }
  // Only the middle line ends in CR LF; the LF-only lines around it cannot match, because a group
  // cannot cross an LF to find one.
  QTest::newRow("literal CR LF pattern: LF-only lines do not count")
      << kContact6 << QStringLiteral("a,b,c,d,e,f\nA,B,C,D,E,F\r\ng,h,i,j,k,l\n") << false << true << true
      << Matches{QStringList{QStringLiteral("A,B,C,D,E,F\r\n"), "A", "B", "C", "D", "E", "F"}};
  QTest::newRow("literal CR LF pattern: whole LF file gives nothing")
      << kContact6 << QStringLiteral("h1,h2,h3,h4,h5,h6\na,b,c,d,e,f\n") << false << true << true << Matches{};
  QTest::newRow("escape \\n is LF, dot takes CR") << QStringLiteral("(.)\\n") << QStringLiteral("\r\n") << false << true
                                                  << true << Matches{QStringList{"\r\n", "\r"}};
  QTest::newRow("dot refuses LF") << QStringLiteral("a.b") << QStringLiteral("a\nb a\rb") << false << true << true
                                  << Matches{QStringList{"a\rb"}};
  // Dots count code points, not bytes: one dot takes one Chinese character.
  QTest::newRow("Chinese characters count as one")
      << QStringLiteral("(.)(.),(...)\\n") << QStringLiteral("中文,一二三\n") << false << true << true
      << Matches{QStringList{QStringLiteral("中文,一二三\n"), QStringLiteral("中"), QStringLiteral("文"),
                             QStringLiteral("一二三")}};
  // A character outside the BMP is a surrogate pair in QString but still takes a single dot.
  QTest::newRow("supplementary character counts as one")
      << QStringLiteral("(.),(.)\\n") << QStringLiteral("𠀀,𠀁\n") << false << true << true
      << Matches{QStringList{QStringLiteral("𠀀,𠀁\n"), QStringLiteral("𠀀"), QStringLiteral("𠀁")}};
  // After an empty match the search moves on one character: "abc" gives empty matches at positions
  // 0, 1, 2 and 3, four in all.
  QTest::newRow("empty matches move on by one character")
      << QStringLiteral("x*") << QStringLiteral("abc") << false << true << true
      << Matches{QStringList{""}, QStringList{""}, QStringList{""}, QStringList{""}};
  // "baaa": empty at 0, "aaa" from 1 to 4, then empty at the end, 4.
  QTest::newRow("empty match then longer match")
      << QStringLiteral("a*") << QStringLiteral("baaa") << false << true << true
      << Matches{QStringList{""}, QStringList{"aaa"}, QStringList{""}};
  // "a*?" always matches empty, so "aa" gives one match at each of its three positions.
  QTest::newRow("lazy empty matches do not stall")
      << QStringLiteral("a*?") << QStringLiteral("aa") << false << true << true
      << Matches{QStringList{""}, QStringList{""}, QStringList{""}};
  // The step over a surrogate pair is the whole pair, so one character gives two empty matches,
  // not three.
  QTest::newRow("empty matches step over a surrogate pair")
      << QStringLiteral("x*") << QStringLiteral("𠀀") << false << true << true
      << Matches{QStringList{""}, QStringList{""}};
  // caseSensitive false makes "a+" take all of "AaA".
  QTest::newRow("ignore case by default")
      << QStringLiteral("(a+)") << QStringLiteral("AaA") << false << true << true << Matches{QStringList{"AaA", "AaA"}};
  // With case on, only the two lower-case a's at positions 1 and 3 match.
  QTest::newRow("case sensitive") << QStringLiteral("(a+)") << QStringLiteral("AaAa") << true << true << true
                                  << Matches{QStringList{"a", "a"}, QStringList{"a", "a"}};
  // With multiline, ^ and $ hold at each LF; "bc" has two characters and fails "^(\w)$".
  QTest::newRow("multiline anchors at LF") << QStringLiteral("^(\\w)$") << QStringLiteral("a\nbc\nd") << false << true
                                           << true << Matches{QStringList{"a", "a"}, QStringList{"d", "d"}};
  QTest::newRow("without multiline anchors only at text ends")
      << QStringLiteral("^(\\w)$") << QStringLiteral("a\nbc\nd") << false << false << true << Matches{};
  // With global false, only the first match is kept.
  QTest::newRow("not global: first match only") << QStringLiteral("(\\d),") << QStringLiteral("1,2,3,") << false << true
                                                << false << Matches{QStringList{"1,", "1"}};
  QTest::newRow("global: non-overlapping left to right")
      << QStringLiteral("(\\d),") << QStringLiteral("1,2,3,") << false << true << true
      << Matches{QStringList{"1,", "1"}, QStringList{"2,", "2"}, QStringList{"3,", "3"}};
  // "x" has no comma and its group cannot take the LF, so the first match starts on the next line.
  QTest::newRow("match may start mid-line after previous match")
      << QStringLiteral("(.*?),(.*?)\\n") << QStringLiteral("x\na,b\n") << false << true << true
      << Matches{QStringList{"a,b\n", "a", "b"}};
}

void TestPatternMatcher::run() {
  QFETCH(QString, pattern);
  QFETCH(QString, subject);
  QFETCH(bool, caseSensitive);
  QFETCH(bool, multiline);
  QFETCH(bool, global);
  QFETCH(Matches, expected);

  PatternMatcher m;
  QVERIFY(m.Run(pattern, subject, caseSensitive, multiline, global));
  QCOMPARE(m.MatchCount(), expected.size());
  // A row that expects no matches expects GroupCount 0 as well, even though its pattern has
  // groups.
  const int groups = expected.isEmpty() ? 0 : int(expected.first().size()) - 1;
  QCOMPARE(m.GroupCount(), groups);
  for (int i = 0; i < expected.size(); ++i) {
    QCOMPARE(expected.at(i).size(), groups + 1);
    for (int g = 0; g <= groups; ++g) {
      // Match numbers start at 1, so expected row i is match i + 1.
      QCOMPARE(m.Group(i + 1, g), expected.at(i).at(g));
    }
  }
}

void TestPatternMatcher::invalidPatternLeavesNoMatches() {
  PatternMatcher m;
  QVERIFY(m.Run(QStringLiteral("(.*?),(.*?)\\n"), QStringLiteral("a,b\n")));
  QCOMPARE(m.MatchCount(), 1);
  // The unclosed group makes Run return false and clears the match of the earlier good run.
  QVERIFY(!m.Run(QStringLiteral("(.*?"), QStringLiteral("a,b\n")));
  QCOMPARE(m.MatchCount(), 0);
  QCOMPARE(m.GroupCount(), 0);
  QCOMPARE(m.Group(1, 1), QString());
  // A quantifier with its minimum above its maximum is also refused.
  QVERIFY(!m.Run(QStringLiteral("a{2,1}"), QStringLiteral("aa")));
  QCOMPARE(m.MatchCount(), 0);
}

// A matcher that never ran reports zero counts and empty strings, and can be read through a const
// object.
void TestPatternMatcher::nothingRun() {
  const PatternMatcher m;
  QCOMPARE(m.MatchCount(), 0);
  QCOMPARE(m.GroupCount(), 0);
  QCOMPARE(m.Group(1, 1), QString());
  QCOMPARE(m.Pattern(), QString());
}

// A copy made before Run sees the results of a later run on the original, and a run on a copy of
// that copy replaces what the original reports. All three refer to one state.
void TestPatternMatcher::copiesShareState() {
  PatternMatcher a;
  const PatternMatcher b = a;  // NOLINT(performance-unnecessary-copy-initialization): the point of the test
  QVERIFY(a.Run(QStringLiteral("(\\d)"), QStringLiteral("1 2")));
  QCOMPARE(b.MatchCount(), 2);
  QCOMPARE(b.Group(2, 1), QStringLiteral("2"));
  PatternMatcher c = b;
  QVERIFY(c.Run(QStringLiteral("(x)"), QStringLiteral("y")));
  // "(x)" finds nothing in "y": the count drops to 0 and Subject holds the last subject given.
  QCOMPARE(a.MatchCount(), 0);
  QCOMPARE(a.Subject(), QStringLiteral("y"));
}

void TestPatternMatcher::groupNumbersOutOfRange() {
  PatternMatcher m;
  QVERIFY(m.Run(QStringLiteral("(a),(b)\\n"), QStringLiteral("a,b\n")));
  QCOMPARE(m.GroupCount(), 2);
  // Match 0 does not exist, since numbering starts at 1; match 2 is past the single match.
  QCOMPARE(m.Group(0, 1), QString());
  QCOMPARE(m.Group(2, 1), QString());
  // Group 3 is past the two groups, and a negative group is refused too.
  QCOMPARE(m.Group(1, 3), QString());
  QCOMPARE(m.Group(1, -1), QString());
  QCOMPARE(m.Group(1, 2), QStringLiteral("b"));
}

void TestPatternMatcher::groupThatCapturedNothing() {
  PatternMatcher m;
  QVERIFY(m.Run(QStringLiteral("(a)|(b)"), QStringLiteral("b")));
  QCOMPARE(m.MatchCount(), 1);
  QCOMPARE(m.GroupCount(), 2);
  // Group 1 took no part in the match through the second alternative and reads as an empty string.
  QCOMPARE(m.Group(1, 1), QString());
  QCOMPARE(m.Group(1, 2), QStringLiteral("b"));
  // A subject with an unpaired surrogate is still matched.
  QString broken = QStringLiteral("x,y\n");
  // A lone high surrogate at the start: it is still matched, and its group reads it as the
  // replacement character.
  broken.prepend(QChar(0xD800));
  QVERIFY(m.Run(QStringLiteral("(.*?),(.*?)\\n"), broken));
  QCOMPARE(m.MatchCount(), 1);
  QCOMPARE(m.Group(1, 1), QString(QChar(QChar::ReplacementCharacter)) + "x");
}

void TestPatternMatcher::largeSubject() {
  // Many lines in one run: the run must stay linear (no subject check per match).
  const QString line = QStringLiteral("商品名称,规格,型号,单位,10,2.5,3.5,备注\r\n");
  QString text;
  const int lines = 200000;
  // Reserving the final size keeps the 200000 appends from reallocating.
  text.reserve(line.size() * lines);
  for (int i = 0; i < lines; ++i) {
    text += line;
  }
  PatternMatcher m;
  QVERIFY(m.Run(kStock8, text));
  QCOMPARE(m.MatchCount(), lines);
  // CR LF lines leave the CR in group 8 of the last match.
  QCOMPARE(m.Group(lines, 8), QStringLiteral("备注\r"));
}

QTEST_APPLESS_MAIN(TestPatternMatcher)
#include "tst_patternmatcher.moc"
