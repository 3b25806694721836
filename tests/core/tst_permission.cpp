/*
 * Tests CheckPermission with a TestContext store. The administrator passes any name, even an empty
 * or unknown one, without reading a permission table or showing a message. Staff are checked
 * against a row per permission name in their own table. An empty name is refused with a warning,
 * and a failed lookup shows the engine's error. An account name holding quotes stays part of the
 * quoted table name.
 */
#include <QTest>

#include "TestContext.h"
#include "core/Permission.h"
#include "core/Schema.h"

class PermissionTest : public QObject {
  Q_OBJECT

 private slots:
  void administratorPassesWithoutReading() {
    TestContext t;
    t.createStore();
    // No permission table exists at all: an administrator never reads one.
    QVERIFY(CheckPermission(t.ctx(), QStringLiteral("采购")));
    QVERIFY(CheckPermission(t.ctx(), QStringLiteral("不存在的权限")));
    QVERIFY(CheckPermission(t.ctx(), QString()));
    // Passing raises no message for any of the names.
    QVERIFY(t.ui().messages().isEmpty());
  }

  void staffByTheirTable_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("granted");
    // Only "0" and the empty value deny; any other text, such as "是", grants.
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other text") << "是" << true;
  }
  void staffByTheirTable() {
    QFETCH(QString, value);
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("cashier"));
    // The table is named from the account name plus 权限表; the value is bound as a parameter.
    QVERIFY(t.db().execute(QStringLiteral("insert into \"cashier权限表\"(权限名称,权限) values('采购',?1)"), {value}));
    QTEST(CheckPermission(t.ctx(), QStringLiteral("采购")), "granted");
    // With no row for the name, the answer is no, and no message is shown.
    QVERIFY(!CheckPermission(t.ctx(), QStringLiteral("销售")));  // no row
    QVERIFY(t.ui().messages().isEmpty());
  }

  void emptyNameIsRefusedForStaff() {
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("cashier"));
    QVERIFY(!CheckPermission(t.ctx(), QString()));
    // The refusal of an empty name comes with a warning whose title is empty.
    QCOMPARE(t.ui().lastMessage(), (Message{QStringLiteral("权限名称不能为空"), QString(), MessageIcon::Warning}));
  }

  void missingTableShowsTheEngineError() {
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("cashier"), {QStringLiteral("采购")});
    // loginAsStaff made the table with a granted 采购 row; dropping it makes the lookup fail, and
    // the engine's own error text must reach the message.
    QVERIFY(t.db().dropTable(Schema::permissionTableName(QStringLiteral("cashier"))));
    QVERIFY(!CheckPermission(t.ctx(), QStringLiteral("采购")));
    QCOMPARE(t.ui().lastMessage().title, QStringLiteral("调取权限失败"));
    QVERIFY(t.ui().lastMessage().text.contains(QStringLiteral("no such table")));
  }

  void accountNameWithQuotesCannotEscapeTheTableName() {
    TestContext t;
    t.createStore();
    // A double quote, a where clause and a comment marker in the account name must stay part of
    // the table name. The two results then match the rows granted at login.
    const QString account = QStringLiteral("a\" where 1=1 --");
    t.loginAsStaff(account, {QStringLiteral("销售")});
    QVERIFY(CheckPermission(t.ctx(), QStringLiteral("销售")));
    QVERIFY(!CheckPermission(t.ctx(), QStringLiteral("采购")));
  }
};

QTEST_GUILESS_MAIN(PermissionTest)
#include "tst_permission.moc"
