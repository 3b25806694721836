/*
 * Checks the helpers that build a contains-search. likeContainsValue wraps the typed text in
 * percent signs and escapes percent, underscore and backslash with a backslash.
 * likeContainsCondition writes the matching like clause with a backslash escape and a numbered
 * parameter. Each row runs the pair against a small table opened through Database and read back
 * with RecordSet.
 */
#include <QTest>

#include "TestContext.h"
#include "core/Database.h"
#include "core/LikePattern.h"

// Contains-searches match the typed text literally, through a real statement on the store.
class TestLikePattern : public QObject {
  Q_OBJECT

 private slots:
  void contains_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // Empty text becomes the value %%, which matches every non-NULL row. The NULL row inserted
    // below never matches.
    QTest::newRow("empty text: every row that is set") << "" << QStringList{"50%", "500", "a_b", "axb", "a\\b", "ABC"};
    QTest::newRow("percent sign") << "%" << QStringList{"50%"};
    QTest::newRow("50%") << "50%" << QStringList{"50%"};
    QTest::newRow("underscore") << "a_" << QStringList{"a_b"};
    QTest::newRow("backslash") << "\\" << QStringList{"a\\b"};
    QTest::newRow("backslash then letter") << "a\\b" << QStringList{"a\\b"};
    QTest::newRow("plain text") << "50" << QStringList{"50%", "500"};
    // The store's like compares ASCII letters without regard to case, so abc finds ABC.
    QTest::newRow("ASCII letters in any case") << "abc" << QStringList{"ABC"};
    // The text is bound as a parameter, so a quote never reaches the statement text.
    QTest::newRow("a quote is only text") << "' or '1'='1" << QStringList{};
  }
  void contains() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    TestContext t;
    QVERIFY(t.db().open(t.path(QStringLiteral("data.db")), true));
    QVERIFY(t.db().execute(QStringLiteral("create table t(v text)")));
    for (const char* v : {"50%", "500", "a_b", "axb", "a\\b", "ABC"})
      QVERIFY(t.db().execute(QStringLiteral("insert into t(v) values(?1)"), {QString::fromUtf8(v)}));
    QVERIFY(t.db().execute(QStringLiteral("insert into t(v) values(NULL)")));
    RecordSet rs;
    // The condition uses parameter number 1, matching the single bound value.
    QVERIFY2(rs.prepare(QStringLiteral("select v from t where ") + likeContainsCondition(QStringLiteral("v"), 1),
                        t.db(), {likeContainsValue(typed)}),
             qPrintable(t.db().lastError()));
    QStringList rows;
    while (rs.step()) rows << rs.text(1);
    QCOMPARE(rows, found);
  }

  void value() {
    QCOMPARE(likeContainsValue(QStringLiteral("5%_\\x")), QStringLiteral("%5\\%\\_\\\\x%"));
    QCOMPARE(likeContainsCondition(QStringLiteral("备注"), 3), QStringLiteral("备注 like ?3 escape '\\'"));
  }
};

QTEST_GUILESS_MAIN(TestLikePattern)
#include "tst_likepattern.moc"
