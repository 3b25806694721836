/*
 * Tests password hashing and its link to the older scrambled storage. Fresh hashes must be
 * recognised as hashes and never as scrambled text, must verify only their own password, and must
 * not contain the plain password. Stored values that are empty, plain, scrambled or damaged must
 * never verify. The database tests build the 账号 table in a temporary file, insert scrambled rows
 * and run convertLegacyPasswords, reading rows back through accountRows. They check that scrambled
 * values become hashes, other values stay, a second run changes nothing, and a refused update
 * leaves every row as it was.
 */
#include <QTemporaryDir>
#include <QTest>

#include "core/Database.h"
#include "core/PasswordHash.h"
#include "core/PasswordScramble.h"

namespace {

// Accounts table as the conversion reads it; 编号 is the autoincrement key that accountRows orders
// by, so row indexes in the tests follow insertion order.
const QString kCreateAccounts = QStringLiteral(
    "CREATE TABLE [账号] (编号 INTEGER PRIMARY KEY AUTOINCREMENT , 账号 varchar(200) , 密码 varchar(200), 级别 "
    "varchar(200))");

// 账号 -> 密码 of every row, in row order.
QList<QPair<QString, QString>> accountRows(Database& db) {
  QList<QPair<QString, QString>> rows;
  RecordSet rs;
  // A failed prepare returns an empty list, so a missing table shows up as a size mismatch in the
  // caller's QCOMPARE.
  if (!rs.prepare(QStringLiteral("SELECT 账号, 密码 FROM 账号 ORDER BY 编号"), db)) return rows;
  while (rs.step()) rows.append({rs.text(QStringLiteral("账号")), rs.text(QStringLiteral("密码"))});
  return rows;
}

}  // namespace

class TestPasswordHash : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs a password with a near miss: one changed character, a change of case, or for
  // the empty password a single space, so empty and blank must not be treated alike.
  void hashAndVerify_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("other");
    QTest::newRow("ascii") << QStringLiteral("admin123") << QStringLiteral("admin124");
    QTest::newRow("chinese") << QStringLiteral("老板的密码") << QStringLiteral("老板的密吗");
    QTest::newRow("empty") << QString() << QStringLiteral(" ");
    QTest::newRow("case matters") << QStringLiteral("Secret") << QStringLiteral("secret");
  }
  void hashAndVerify() {
    QFETCH(QString, password);
    QFETCH(QString, other);
    // The new hash must not also pass as the legacy scrambled form, or a later conversion would
    // treat it as scrambled text.
    const QString hash = hashPassword(password);
    QVERIFY(isPasswordHash(hash));
    QVERIFY(!isLegacyScrambled(hash));
    QVERIFY(verifyPassword(password, hash));
    // The near miss must be rejected by the same hash.
    QVERIFY(!verifyPassword(other, hash));
  }

  void hashHidesThePassword() {
    const QString password = QStringLiteral("plainsecret");
    const QString hash = hashPassword(password);
    QVERIFY(!hash.contains(password));
    // Hex of the UTF-8 bytes is checked in either case, and base64 as well, so a plain encoding of
    // the password would fail here.
    QVERIFY(!hash.contains(QString::fromLatin1(password.toUtf8().toHex()), Qt::CaseInsensitive));
    QVERIFY(!hash.contains(QString::fromLatin1(password.toUtf8().toBase64())));
    // Salted: the same password hashes differently each time, and both verify.
    const QString again = hashPassword(password);
    QVERIFY(hash != again);
    QVERIFY(verifyPassword(password, again));
  }

  // Values that must never accept "admin", including the scrambled form of "admin" itself:
  // verifyPassword does not unscramble. The damaged row keeps a hash-like prefix with a broken
  // tail, so verification must fail on it.
  void storedFormsThatNeverVerify_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString();
    QTest::newRow("plain password") << QStringLiteral("admin");
    QTest::newRow("scrambled form") << scramblePassword(QStringLiteral("admin"), scrambleKey());
    QTest::newRow("damaged hash") << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$broken");
  }
  void storedFormsThatNeverVerify() {
    QFETCH(QString, stored);
    QVERIFY(!verifyPassword(QStringLiteral("admin"), stored));
  }

  // A legacy value is a body of hex pairs followed by the check suffix of the build key. A
  // lower-case body is accepted, an odd-length or non-hex body is not, and text scrambled under
  // another key fails because its suffix differs. The scrambled empty password is the suffix alone
  // and counts as legacy, while the empty string does not.
  void legacyForm_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("legacy");
    const QString key = scrambleKey();
    const QString suffix = scrambleCheckSuffix(key);
    QTest::newRow("scrambled ascii") << scramblePassword(QStringLiteral("admin"), key) << true;
    QTest::newRow("scrambled chinese") << scramblePassword(QStringLiteral("密码"), key) << true;
    QTest::newRow("scrambled empty") << scramblePassword(QString(), key) << true;
    QTest::newRow("lower-case body") << QStringLiteral("3b6b") + suffix << true;
    QTest::newRow("odd body") << QStringLiteral("3B6") + suffix << false;
    QTest::newRow("non-hex body") << QStringLiteral("ZZ") + suffix << false;
    QTest::newRow("other key") << scramblePassword(QStringLiteral("admin"), QStringLiteral("123456789")) << false;
    QTest::newRow("plain text") << QStringLiteral("admin") << false;
    QTest::newRow("empty") << QString() << false;
  }
  void legacyForm() {
    QFETCH(QString, stored);
    QFETCH(bool, legacy);
    QCOMPARE(isLegacyScrambled(stored), legacy);
    // None of these forms, legacy or not, may pass as a hash, so the two checks never hold
    // together.
    QVERIFY(!isPasswordHash(stored));
  }

  void convertsLegacyStoreOnce() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Database db;
    QVERIFY(db.open(dir.filePath(QStringLiteral("data.db"))));
    QVERIFY2(db.execute(kCreateAccounts), qPrintable(db.lastError()));
    const QString key = scrambleKey();
    const QString adminPassword = QStringLiteral("admin888");
    const QString clerkPassword = QStringLiteral("收银员1");
    const QString insert = QStringLiteral("INSERT INTO 账号 (账号, 密码, 级别) VALUES (?1, ?2, ?3)");
    // The two scrambled rows use the build key, as stored values in a real store would.
    QVERIFY(
        db.execute(insert, {QStringLiteral("admin"), scramblePassword(adminPassword, key), QStringLiteral("管理员")}));
    QVERIFY(db.execute(insert, {QStringLiteral("小李"), scramblePassword(clerkPassword, key), QStringLiteral("员工")}));
    // A row that is neither form is not touched.
    QVERIFY(db.execute(insert, {QStringLiteral("坏行"), QStringLiteral("not scrambled"), QStringLiteral("员工")}));

    QString error;
    // The error text is printed only when the conversion fails.
    QVERIFY2(convertLegacyPasswords(db, &error), qPrintable(error));
    const auto converted = accountRows(db);
    // All three rows remain after the conversion: rows are rewritten, never removed.
    QCOMPARE(converted.size(), 3);
    QVERIFY(isPasswordHash(converted[0].second));
    QVERIFY(isPasswordHash(converted[1].second));
    QVERIFY(!isLegacyScrambled(converted[0].second));
    QVERIFY(!isLegacyScrambled(converted[1].second));
    QVERIFY(verifyPassword(adminPassword, converted[0].second));
    QVERIFY(verifyPassword(clerkPassword, converted[1].second));
    // Each hash is bound to its own row's password, not just to some password.
    QVERIFY(!verifyPassword(clerkPassword, converted[0].second));
    // The row that is neither form keeps its text byte for byte.
    QCOMPARE(converted[2].second, QStringLiteral("not scrambled"));

    // A second run finds no legacy rows. The whole list, hashes included, must compare equal, so
    // hashes are not regenerated; salting would otherwise change them.
    QVERIFY2(convertLegacyPasswords(db, &error), qPrintable(error));
    QCOMPARE(accountRows(db), converted);
  }

  // The empty password scrambles to the suffix alone. It still converts, and the resulting hash
  // accepts only the empty password.
  void emptyPasswordConverts() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Database db;
    QVERIFY(db.open(dir.filePath(QStringLiteral("data.db"))));
    QVERIFY(db.execute(kCreateAccounts));
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 账号 (账号, 密码, 级别) VALUES ('a', ?1, '员工')"),
                       {scramblePassword(QString(), scrambleKey())}));
    QString error;
    QVERIFY2(convertLegacyPasswords(db, &error), qPrintable(error));
    const auto rows = accountRows(db);
    QCOMPARE(rows.size(), 1);
    QVERIFY(verifyPassword(QString(), rows[0].second));
    QVERIFY(!verifyPassword(QStringLiteral("x"), rows[0].second));
  }

  // Without an accounts table the conversion succeeds, leaves the error empty and creates no
  // table.
  void storeWithoutAccountsIsFine() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Database db;
    QVERIFY(db.open(dir.filePath(QStringLiteral("data.db"))));
    QString error;
    QVERIFY(convertLegacyPasswords(db, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(!db.tableExists(QStringLiteral("账号")));
  }

  // The trigger aborts any update of account b. The conversion must then return false with the
  // trigger's message, leave account a unchanged too, and end its transaction.
  void failedWriteChangesNothing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Database db;
    QVERIFY(db.open(dir.filePath(QStringLiteral("data.db"))));
    QVERIFY(db.execute(kCreateAccounts));
    const QString insert = QStringLiteral("INSERT INTO 账号 (账号, 密码, 级别) VALUES (?1, ?2, '员工')");
    QVERIFY(db.execute(insert, {QStringLiteral("a"), scramblePassword(QStringLiteral("one"), scrambleKey())}));
    QVERIFY(db.execute(insert, {QStringLiteral("b"), scramblePassword(QStringLiteral("two"), scrambleKey())}));
    // The second account's update is refused by the store, so the first must not stay changed.
    QVERIFY(
        db.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 账号 WHEN old.账号 = 'b' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const auto before = accountRows(db);
    QString error;
    QVERIFY(!convertLegacyPasswords(db, &error));
    QVERIFY2(error.contains(QStringLiteral("refused")), qPrintable(error));
    QCOMPARE(accountRows(db), before);
    // The failure path ends the transaction instead of leaving it open for the next statement.
    QVERIFY(!db.inTransaction());
  }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
