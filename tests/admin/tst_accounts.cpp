/*
 * Tests the account functions of `Accounts` against a real SQLite store made fresh by each
 * `TestContext`. Creating an account adds a row to 账号 and, for a 员工, a permission table holding
 * one row per name in `PermissionNames::all()`. `saveRights` and `loadRights` write and read that
 * table, and `CheckPermission` reads it. Deleting removes both the row and the table, and
 * `changePassword` acts on the logged-in user. Triggers, an SQLite authorizer, locks and a second
 * program make single steps fail, so each test can check that nothing is half done, no transaction
 * stays open, and no password is kept in plain text.
 */
#include <sqlite3.h>
#include <QFile>
#include <QTest>
#include <QThread>

#include "TestContext.h"
#include "admin/Accounts.h"
#include "admin/PermissionNames.h"
#include "app/Login.h"
#include "core/GbkText.h"
#include "core/PasswordHash.h"
#include "core/Permission.h"
#include "core/Schema.h"

namespace {

// Expected result of every successful creation: this text and title, with no icon.
const Message kCreated{QStringLiteral("创建新用户完毕"), QStringLiteral("创建成功"), MessageIcon::None};

// Permission table name from `Schema`, quoted as one identifier, so names with quotes, semicolons
// or brackets can be placed into SQL text.
QString tableOf(const QString& account) {
  return quoteIdentifier(Schema::permissionTableName(account));
}

// The rows of an account's permission table, in table order, as "名称|权限|折扣率".
QStringList permissionRows(TestContext& t, const QString& account) {
  QStringList rows;
  RecordSet rs;
  // A failed prepare yields the single row "?", so a comparison with an expected list fails
  // instead of matching an empty one.
  if (!rs.prepare(QStringLiteral("select 权限名称,权限,折扣率 from %1").arg(tableOf(account)), t.db())) return {"?"};
  while (rs.step()) rows << rs.text(1) + QLatin1Char('|') + rs.text(2) + QLatin1Char('|') + rs.text(3);
  return rows;
}

// Each row of 日记 as "事件:内容", for example "提示:创建新用户[clerk]成功"; an empty list if the query cannot be
// prepared.
QStringList logSentences(TestContext& t) {
  QStringList out;
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select 事件,内容 from 日记"), t.db())) return out;
  while (rs.step()) out << rs.text(1) + QLatin1Char(':') + rs.text(2);
  return out;
}

// One row per right in `PermissionNames::all()` order, ticked only when the name is in `granted`;
// unknown names are ignored. For example, {"销售"} gives 46 rows with only row 22 ticked.
QList<Accounts::RightRow> rightsGranting(const QStringList& granted) {
  QList<Accounts::RightRow> rows;
  for (const QString& name : PermissionNames::all()) rows << Accounts::RightRow{name, granted.contains(name)};
  return rows;
}

// Makes every change of a permission table row named `name` fail, as a damaged or locked store
// would.
void failUpdatesOf(TestContext& t, const QString& account, const QString& name) {
  // The trigger fires only for the row whose old 权限名称 equals `name`, so a save can run partway and
  // then abort. `QVERIFY2` returns from this helper on failure, and the calling test carries on.
  QVERIFY2(t.db().execute(QStringLiteral("CREATE TRIGGER 故障 BEFORE UPDATE ON %1 WHEN OLD.权限名称='%2' "
                                         "BEGIN SELECT RAISE(ABORT, '写入出错'); END")
                              .arg(tableOf(account), name)),
           qPrintable(t.db().lastError()));
}

// A transaction can be begun (none was left open).
bool noOpenTransaction(TestContext& t) {
  // A transaction the code under test left open would show here, or would stop the new one from
  // beginning; the `Transaction` exists only for this check.
  if (t.db().inTransaction()) return false;
  Transaction tx(t.db());
  return tx.active();
}

}  // namespace

// Each slot builds its own `TestContext` and store. The store starts with the single account
// admin, which is why row counts begin at 1.
class AccountsTest : public QObject {
  Q_OBJECT

 private slots:
  void rightsList() {
    const QStringList names = PermissionNames::all();
    // Rights are stored and read back by position, so the count, the first and last names and the
    // name at index 20 are fixed.
    QCOMPARE(names.size(), 46);
    QCOMPARE(names.first(), QStringLiteral("折扣权限"));
    QCOMPARE(names[20], QStringLiteral("修改库存"));
    QCOMPARE(names.last(), QStringLiteral("产品销售明细"));
    // The set is as large as the list only when no name appears twice.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 46);
  }

  // Account names with quotes, semicolons, comment marks, blanks and Chinese: the account is
  // created with its permission table, listed, given rights, checked, and deleted, and nothing
  // else in the store is touched.
  void accountLifecycle_data() {
    // Each row is an account name that would end or break a quoted SQL identifier or statement if
    // it were placed into SQL unquoted.
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "clerk";
    QTest::newRow("single quote") << "o'brien";
    QTest::newRow("double quotes") << "say \"hi\"";
    QTest::newRow("semicolon") << "a;b";
    QTest::newRow("comment") << "x -- y";
    QTest::newRow("chinese with blank") << "张 三";
    // Tries to close a double-quoted table name and append a drop of 账号.
    QTest::newRow("injection") << "x\"权限表; DROP TABLE 账号; --";
    // The same attempt with bracket quoting, aimed at 库存.
    QTest::newRow("bracket") << "]; drop table 库存; [";
  }
  void accountLifecycle() {
    QFETCH(QString, name);
    TestContext t;
    t.createStore();

    // The last argument `false` makes a 员工 account, as the 级别 check below shows.
    Accounts::Result created = Accounts::createAccount(t.ctx(), name, QStringLiteral("pw-1"), false);
    QVERIFY(created.ok);
    QCOMPARE(created.messages, QList<Message>{kCreated});
    QCOMPARE(t.scalar(QStringLiteral("select 级别 from 账号 where 账号=?1"), {name}), QStringLiteral("员工"));
    // The stored 密码 is a hash, so it is checked with `verifyPassword` and never compared to
    // "pw-1".
    QVERIFY(verifyPassword(QStringLiteral("pw-1"),
                           t.scalar(QStringLiteral("select 密码 from 账号 where 账号=?1"), {name})));
    // A fresh table lists every right in order with 权限 and 折扣率 both empty, so each row reads
    // "name||".
    QStringList fresh;
    for (const QString& right : PermissionNames::all()) fresh << right + QStringLiteral("||");
    QCOMPARE(permissionRows(t, name), fresh);
    QVERIFY(logSentences(t).contains(QStringLiteral("提示:创建新用户[") + name + QStringLiteral("]成功")));
    // Every schema table is still there, so no name in the data rows dropped anything.
    for (const QString& table : Schema::tableNames()) QVERIFY2(t.db().tableExists(table), qPrintable(table));

    const Accounts::AccountList list = Accounts::staffAccounts(t.db());
    QVERIFY(list.ok);
    // Only the new name is listed: the seeded admin is an administrator and is left out.
    QCOMPARE(list.names, QStringList{name});

    // A fresh account is refused everything until its rights are saved.
    t.ctx().user() = CurrentUser{name, CurrentUser::kStaff};
    // An empty 权限 counts as not granted.
    for (const QString& right : PermissionNames::all()) QVERIFY2(!CheckPermission(t.ctx(), right), qPrintable(right));
    // Refusals from `CheckPermission` show no message themselves.
    QCOMPARE(t.ui().messages(), QList<Message>());
    // `saveRights` refuses anyone below administrator level, so the admin user is put back first.
    t.ctx().user() = CurrentUser{QStringLiteral("admin"), CurrentUser::kAdministrator};

    // Rights saved for it are read back by position and are what the permission check sees.
    const Accounts::Result saved =
        Accounts::saveRights(t.ctx(), name, rightsGranting({QStringLiteral("销售")}), QStringLiteral("8.5"));
    QVERIFY(saved.ok);
    const Accounts::Rights rights = Accounts::loadRights(t.db(), name);
    QVERIFY(rights.ok);
    QCOMPARE(rights.granted.size(), 46);
    QCOMPARE(rights.granted.count(true), 1);
    // 销售 is at index 22 of `PermissionNames::all()`, the only ticked row.
    QVERIFY(rights.granted[22]);
    // The minimum discount goes in and comes back as text.
    QCOMPARE(rights.minimumDiscount, QStringLiteral("8.5"));
    t.ctx().user() = CurrentUser{name, CurrentUser::kStaff};
    QVERIFY(CheckPermission(t.ctx(), QStringLiteral("销售")));
    QVERIFY(!CheckPermission(t.ctx(), QStringLiteral("采购")));

    // Deleting needs an administrator whose account is admin, as `deleteRefused` shows.
    t.ctx().user() = CurrentUser{QStringLiteral("admin"), CurrentUser::kAdministrator};
    const Accounts::Result deleted = Accounts::deleteAccount(t.ctx(), name);
    QVERIFY(deleted.ok);
    const QString sentence = QStringLiteral("删除账号[") + name + QStringLiteral("]成功");
    QCOMPARE(deleted.messages, (QList<Message>{{sentence, {}, MessageIcon::None}}));
    QVERIFY(!t.db().tableExists(Schema::permissionTableName(name)));
    // Only the seeded admin row is left.
    QCOMPARE(t.rowCount(QStringLiteral("账号")), 1);
    QVERIFY(logSentences(t).contains(QStringLiteral("提示:") + sentence));
    for (const QString& table : Schema::tableNames()) QVERIFY2(t.db().tableExists(table), qPrintable(table));
    // Once its row is gone, logging in with the old password reports the account as missing.
    QCOMPARE(Login::logIn(t.ctx(), {name, QStringLiteral("pw-1")}).message.text, QStringLiteral("账号不存在"));
  }

  // An administrator account gets its 账号 row with level 管理员 but no permission table, and is not
  // among the staff accounts.
  void administratorAccountHasNoTable() {
    TestContext t;
    t.createStore();
    QVERIFY(Accounts::createAccount(t.ctx(), QStringLiteral("boss"), QStringLiteral("b"), true).ok);
    QCOMPARE(t.scalar(QStringLiteral("select 级别 from 账号 where 账号='boss'")), QStringLiteral("管理员"));
    QVERIFY(!t.db().tableExists(Schema::permissionTableName(QStringLiteral("boss"))));
    QCOMPARE(Accounts::staffAccounts(t.db()).names, QStringList());
  }

  // Each row is the current user's level, the name to create and the single message expected;
  // "admin" already exists in a fresh store.
  void createRefused_data() {
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("staff may not") << "员工" << "newbie" << "你不是管理员级别，无权操作";
    QTest::newRow("empty name") << "管理员" << "" << "账号不能为空";
    QTest::newRow("exists") << "管理员" << "admin" << "账号已存在";
    // clang-format on
  }
  void createRefused() {
    QFETCH(QString, level);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestContext t;
    t.createStore();
    // Only the level changes; the account stays admin.
    t.ctx().user().level = level;
    const Accounts::Result r = Accounts::createAccount(t.ctx(), name, QStringLiteral("x"), false);
    QVERIFY(!r.ok);
    QCOMPARE(r.messages, (QList<Message>{{message, {}, MessageIcon::None}}));
    QCOMPARE(t.rowCount(QStringLiteral("账号")), 1);
    // A refused creation ends any transaction it began.
    QVERIFY(noOpenTransaction(t));
  }

  // A table left behind under the new account's name makes the creation fail as a whole: no
  // account row without its rights.
  void createFailureKeepsNothing() {
    // A table already named as clerk's permission table makes the CREATE TABLE fail with the
    // engine's "already exists". The account row inserted before it must then be rolled back,
    // which leaves one row.
    TestContext t;
    t.createStore();
    QVERIFY(t.db().execute(QStringLiteral("CREATE TABLE %1 (x)").arg(tableOf(QStringLiteral("clerk")))));
    const Accounts::Result r = Accounts::createAccount(t.ctx(), QStringLiteral("clerk"), QStringLiteral("x"), false);
    QVERIFY(!r.ok);
    QCOMPARE(r.messages.size(), 1);
    QCOMPARE(r.messages[0].title, QStringLiteral("创建权限失败"));
    QCOMPARE(r.messages[0].icon, MessageIcon::Information);
    QVERIFY(r.messages[0].text.contains(QStringLiteral("already exists")));
    QCOMPARE(t.rowCount(QStringLiteral("账号")), 1);
    QVERIFY(noOpenTransaction(t));
  }

  // Two programs creating the same name at the same moment, both held up by a third that is
  // writing: the look-up of the name and the insert are one transaction, so the name is stored
  // once and the later copy is told it exists. Administrator accounts have no permission table
  // whose creation would fail instead.
  void twoProgramsCreateTheSameAccount() {
    // `writer` holds an immediate transaction, so both creations block on the store until it rolls
    // back. Both create administrators, so only the name look-up and insert can decide which one
    // wins.
    TestContext t;
    t.createStore();
    const auto writer = t.otherProgram();
    const auto other = t.otherProgram();
    QVERIFY(writer->ctx->db().execute(QStringLiteral("begin immediate")));
    Accounts::Result ours;
    Accounts::Result theirs;
    const QString name = QStringLiteral("店长");
    // Both lambdas capture by reference; `ours` and `theirs` are read only after `wait` has
    // returned.
    QThread* first = QThread::create([&] { ours = Accounts::createAccount(t.ctx(), name, QStringLiteral("a"), true); });
    QThread* second =
        QThread::create([&] { theirs = Accounts::createAccount(*other->ctx, name, QStringLiteral("b"), true); });
    first->start();
    second->start();
    // Long enough for both to hash the password and reach the store; short of its 5 s wait.
    QThread::msleep(2000);
    QVERIFY(writer->ctx->db().execute(QStringLiteral("rollback")));
    QVERIFY(first->wait(60000));
    QVERIFY(second->wait(60000));
    // Threads made by `QThread::create` are deleted here after they have finished.
    delete first;
    delete second;
    // Adding the two flags as ints gives 1 only when exactly one creation succeeded.
    QCOMPARE(int(ours.ok) + int(theirs.ok), 1);
    // Takes the loser's messages, whichever thread that was.
    QCOMPARE((ours.ok ? theirs : ours).messages,
             (QList<Message>{{QStringLiteral("账号已存在"), {}, MessageIcon::None}}));
    QCOMPARE(t.rowCount(QStringLiteral("账号")), 2);
  }

  // A look-up of the name that cannot read (another program holds the store, or the read itself
  // is refused) is a failure with the engine's reason, never "absent": no account is created, not
  // even a second admin.
  void createWhenTheLookUpFails_data() {
    // Each row is how the look-up of the name fails and the single message expected; the refused
    // case has its own title and no icon.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<Message>("message");
    QTest::newRow("store locked") << "locked"
                                  << Message{QStringLiteral("数据库正被其他程序使用（已锁定），请稍后再试（database is "
                                                            "locked）"),
                                             QStringLiteral("创建失败"), MessageIcon::Information};
    QTest::newRow("read refused") << "refused"
                                  << Message{QStringLiteral(
                                                 "没有访问数据库文件的权限（access to 账号.编号 is prohibited）"),
                                             QStringLiteral("审核失败"), MessageIcon::None};
  }
  void createWhenTheLookUpFails() {
    QFETCH(QString, failure);
    QFETCH(Message, message);
    TestContext t;
    t.createStore();
    const auto other = t.otherProgram();
    // With another program holding an exclusive lock, a 20 ms busy timeout makes the look-up fail
    // quickly instead of waiting.
    if (failure == QLatin1String("locked")) {
      QVERIFY(other->ctx->db().execute(QStringLiteral("begin exclusive")));
      t.db().setBusyTimeout(20);
    } else {
      // Every read of 账号 is refused; writes are not.
      sqlite3_set_authorizer(
          t.db().handle(),
          [](void*, int action, const char* table, const char*, const char*, const char*) {
            // Only reads of table 账号 are denied. An insert could still go through, so treating the
            // failed look-up as "absent" would show up as a second row.
            return action == SQLITE_READ && table && QString::fromUtf8(table) == QStringLiteral("账号") ? SQLITE_DENY
                                                                                                        : SQLITE_OK;
          },
          nullptr);
    }
    // admin already exists; a failed look-up must never be taken as the name being free.
    const Accounts::Result r = Accounts::createAccount(t.ctx(), QStringLiteral("admin"), QStringLiteral("x"), true);
    // The authorizer is removed before `rowCount`, which reads 账号; in the locked case this call
    // clears nothing.
    sqlite3_set_authorizer(t.db().handle(), nullptr, nullptr);
    // The exclusive lock is released so the row count below can read the store.
    if (failure == QLatin1String("locked")) QVERIFY(other->ctx->db().execute(QStringLiteral("rollback")));
    QVERIFY(!r.ok);
    QCOMPARE(r.messages, QList<Message>{message});
    QCOMPARE(t.rowCount(QStringLiteral("账号")), 1);
    QVERIFY(noOpenTransaction(t));
  }

  // An empty password is allowed, and the account then logs in with an empty password box; the
  // administrator is told that it has none.
  void emptyPassword() {
    TestContext t;
    t.createStore();
    // A null `QString` password is accepted, and a warning follows the usual creation message.
    const Accounts::Result r = Accounts::createAccount(t.ctx(), QStringLiteral("clerk"), QString(), false);
    QVERIFY(r.ok);
    const QList<Message> expected{
        kCreated,
        {QStringLiteral("账号[clerk]没有密码：任何人都能用它登录，密码框留空即可。请尽快为它设置密码。"),
         {},
         MessageIcon::Warning}};
    QCOMPARE(r.messages, expected);
    QVERIFY(Login::logIn(t.ctx(), {QStringLiteral("clerk"), QString()}).ok);
    // A single blank is not taken as an empty password.
    QVERIFY(!Login::logIn(t.ctx(), {QStringLiteral("clerk"), QStringLiteral(" ")}).ok);
  }

  void saveRightsStoresEveryRow() {
    TestContext t;
    t.createStore();
    QVERIFY(Accounts::createAccount(t.ctx(), QStringLiteral("clerk"), QStringLiteral("x"), false).ok);
    const QStringList granted{QStringLiteral("折扣权限"), QStringLiteral("采购"), QStringLiteral("产品销售明细")};
    // An empty minimum discount `{}` is passed.
    const Accounts::Result r = Accounts::saveRights(t.ctx(), QStringLiteral("clerk"), rightsGranting(granted), {});
    QCOMPARE(r.messages, (QList<Message>{{QStringLiteral("更新权限成功"), {}, MessageIcon::None}}));
    QStringList expected;
    // Ticked rights are stored as "1" and the others as "0", so every row of the table is written,
    // not only the ticked ones.
    for (const QString& right : PermissionNames::all())
      expected << right + (granted.contains(right) ? QStringLiteral("|1|") : QStringLiteral("|0|"));
    // An empty minimum discount is stored empty.
    QCOMPARE(permissionRows(t, QStringLiteral("clerk")), expected);
    QVERIFY(logSentences(t).contains(QStringLiteral("提示:更新了用户[clerk]的权限")));

    // Only the level drops to 员工; the refusal leaves the stored rows exactly as they were.
    t.ctx().user().level = CurrentUser::kStaff;
    const Accounts::Result refused = Accounts::saveRights(t.ctx(), QStringLiteral("clerk"), rightsGranting({}), {});
    QCOMPARE(refused.messages, (QList<Message>{{Accounts::kNotAdministrator, {}, MessageIcon::None}}));
    QCOMPARE(permissionRows(t, QStringLiteral("clerk")), expected);
  }

  // A save that fails half-way (or at the discount) keeps every right and the discount as they
  // were, and leaves no transaction open.
  void failedSaveChangesNothing_data() {
    // Each row is the right whose update the trigger aborts, and the messages expected. The
    // engine's reason is wrapped in a sentence, and its title names the right or the discount.
    QTest::addColumn<QString>("failingRow");
    QTest::addColumn<QList<Message>>("messages");
    const QString engine = QStringLiteral("数据不符合数据库的约束（写入出错）");
    // 销售 is row 22, so earlier rows are already written when the save fails; the save reports the
    // row and then the overall failure.
    QTest::newRow("half-way") << "销售"
                              << QList<Message>{{engine, QStringLiteral("更新权限失败：销售"), MessageIcon::None},
                                                {QStringLiteral("更新权限失败"), {}, MessageIcon::None}};
    // The abort on the first row, 折扣权限, leaves one message, titled as a discount failure.
    QTest::newRow("discount") << "折扣权限"
                              << QList<Message>{{engine, QStringLiteral("设置折扣率失败"), MessageIcon::None}};
  }
  void failedSaveChangesNothing() {
    QFETCH(QString, failingRow);
    QFETCH(QList<Message>, messages);
    TestContext t;
    t.createStore();
    QVERIFY(Accounts::createAccount(t.ctx(), QStringLiteral("clerk"), QStringLiteral("x"), false).ok);
    // A first save with 采购 and discount "9" gives a state that differs from the failing save, so
    // any partial write would show.
    QVERIFY(Accounts::saveRights(t.ctx(), QStringLiteral("clerk"), rightsGranting({QStringLiteral("采购")}),
                                 QStringLiteral("9"))
                .ok);
    const QStringList before = permissionRows(t, QStringLiteral("clerk"));
    // A failed save must not add a log row either.
    const int logRows = t.rowCount(QStringLiteral("日记"));
    failUpdatesOf(t, QStringLiteral("clerk"), failingRow);

    const Accounts::Result r =
        Accounts::saveRights(t.ctx(), QStringLiteral("clerk"), rightsGranting(PermissionNames::all()), {});
    QVERIFY(!r.ok);
    QCOMPARE(r.messages, messages);
    QCOMPARE(permissionRows(t, QStringLiteral("clerk")), before);
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
    QVERIFY(noOpenTransaction(t));
  }

  // Each row is the logged-in account, its level, the account to delete and the refusal expected.
  // Deleting needs level 管理员 and the account admin, and never allows deleting the account now
  // logged in.
  void deleteRefused_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("administrator not named admin") << "boss" << "管理员" << "clerk" << "你不是管理员，无权操作";
    QTest::newRow("staff named admin") << "admin" << "员工" << "clerk" << "你不是管理员，无权操作";
    QTest::newRow("the account logged in") << "admin" << "管理员" << "admin" << "不能删除当前登录的账号";
    // clang-format on
  }
  void deleteRefused() {
    QFETCH(QString, account);
    QFETCH(QString, level);
    QFETCH(QString, target);
    QFETCH(QString, message);
    TestContext t;
    t.createStore();
    QVERIFY(Accounts::createAccount(t.ctx(), QStringLiteral("clerk"), QStringLiteral("x"), false).ok);
    t.ctx().user() = CurrentUser{account, level};
    const Accounts::Result r = Accounts::deleteAccount(t.ctx(), target);
    QCOMPARE(r.messages, (QList<Message>{{message, {}, MessageIcon::None}}));
    // The refused delete keeps both rows and clerk's permission table.
    QCOMPARE(t.rowCount(QStringLiteral("账号")), 2);
    QVERIFY(t.db().tableExists(Schema::permissionTableName(QStringLiteral("clerk"))));
  }

  // The permission table and the account row go together: when the row cannot be deleted, the
  // table is still there.
  void failedDeleteKeepsTheAccountWhole() {
    TestContext t;
    t.createStore();
    QVERIFY(Accounts::createAccount(t.ctx(), QStringLiteral("clerk"), QStringLiteral("x"), false).ok);
    // The trigger aborts every delete from 账号; the permission table must still exist afterward.
    QVERIFY(t.db().execute(
        QStringLiteral("CREATE TRIGGER 故障 BEFORE DELETE ON 账号 BEGIN SELECT RAISE(ABORT, '删除出错'); END")));
    const Accounts::Result r = Accounts::deleteAccount(t.ctx(), QStringLiteral("clerk"));
    QCOMPARE(r.messages, (QList<Message>{{QStringLiteral("数据不符合数据库的约束（删除出错）"),
                                          QStringLiteral("删除账号失败"), MessageIcon::None}}));
    QVERIFY(t.db().tableExists(Schema::permissionTableName(QStringLiteral("clerk"))));
    QCOMPARE(t.rowCount(QStringLiteral("账号")), 2);
    QVERIFY(noOpenTransaction(t));
  }

  // The typed current password is checked against the stored hash; the new one is stored as a
  // hash; a second change asks for the password now stored.
  void changePassword() {
    TestContext t;
    t.createStore(QStringLiteral("old"));
    // `changePassword` acts on the logged-in account (admin) and takes the typed current password
    // and the new one.
    QCOMPARE(Accounts::changePassword(t.ctx(), QStringLiteral("wrong"), QStringLiteral("new")).messages,
             (QList<Message>{{QStringLiteral("原密码错误"), {}, MessageIcon::None}}));
    QVERIFY(verifyPassword(QStringLiteral("old"), t.scalar(QStringLiteral("select 密码 from 账号"))));

    const Accounts::Result r = Accounts::changePassword(t.ctx(), QStringLiteral("old"), QStringLiteral("新密码1"));
    QCOMPARE(r.messages, (QList<Message>{{QStringLiteral("修改新密码成功"), {}, MessageIcon::None}}));
    const QString stored = t.scalar(QStringLiteral("select 密码 from 账号"));
    QVERIFY(isPasswordHash(stored));
    QVERIFY(verifyPassword(QStringLiteral("新密码1"), stored));
    QVERIFY(logSentences(t).contains(QStringLiteral("提示:用户[admin]修改新密码成功")));

    // After the change, the old password is refused even when the new one is empty.
    QCOMPARE(Accounts::changePassword(t.ctx(), QStringLiteral("old"), QString()).messages.first().text,
             QStringLiteral("原密码错误"));
    // An empty new password is stored, and admin then logs in with an empty box.
    QVERIFY(Accounts::changePassword(t.ctx(), QStringLiteral("新密码1"), QString()).ok);
    QVERIFY(Login::logIn(t.ctx(), {QStringLiteral("admin"), QString()}).ok);
  }

  void failedPasswordChangeIsLogged() {
    TestContext t;
    t.createStore(QStringLiteral("old"));
    // Only updates of 账号 abort, so the error line can still be written to 日记.
    QVERIFY(t.db().execute(
        QStringLiteral("CREATE TRIGGER 故障 BEFORE UPDATE ON 账号 BEGIN SELECT RAISE(ABORT, '写入出错'); END")));
    const Accounts::Result r = Accounts::changePassword(t.ctx(), QStringLiteral("old"), QStringLiteral("new"));
    QCOMPARE(r.messages, (QList<Message>{{QStringLiteral("数据不符合数据库的约束（写入出错）"),
                                          QStringLiteral("修改新密码失败"), MessageIcon::None}}));
    QCOMPARE(logSentences(t).last(), QStringLiteral("错误:用户[admin]修改新密码失败"));
    QVERIFY(verifyPassword(QStringLiteral("old"), t.scalar(QStringLiteral("select 密码 from 账号"))));
  }

  // A remembered login of the account whose password changed is forgotten; one of another
  // account is kept.
  void passwordChangeForgetsRememberedLogin_data() {
    // Each row is the account whose login is remembered, and whether its token survives admin's
    // password change.
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("kept");
    QTest::newRow("same account") << "admin" << false;
    QTest::newRow("other account") << "clerk" << true;
  }
  void passwordChangeForgetsRememberedLogin() {
    QFETCH(QString, remembered);
    QFETCH(bool, kept);
    TestContext t;
    t.createStore(QStringLiteral("old"));
    QVERIFY(Accounts::createAccount(t.ctx(), QStringLiteral("clerk"), QStringLiteral("c"), false).ok);
    // clerk was created with "c"; admin's password is "old".
    const QString password = remembered == QStringLiteral("admin") ? QStringLiteral("old") : QStringLiteral("c");
    // The fourth field asks for the login to be remembered, which stores a token under 密码/密码 in
    // the settings.
    QVERIFY(Login::logIn(t.ctx(), {remembered, password, false, true}).ok);
    const QString token = t.ctx().settings().read(QStringLiteral("密码"), QStringLiteral("密码"));
    QVERIFY(!token.isEmpty());

    // The login made the remembered account current, so admin is restored for the change below.
    t.ctx().user() = CurrentUser{QStringLiteral("admin"), CurrentUser::kAdministrator};
    QVERIFY(Accounts::changePassword(t.ctx(), QStringLiteral("old"), QStringLiteral("new")).ok);
    QCOMPARE(t.ctx().settings().read(QStringLiteral("密码"), QStringLiteral("密码")), kept ? token : QString());
    // The login form's defaults agree with the settings file on whether a token is stored.
    QCOMPARE(Login::formDefaults(t.ctx()).tokenStored, kept);
  }

  // Whatever is done with accounts, no password appears in the log, in 配置.ini or in 账号.
  void passwordsAreKeptNowhere() {
    TestContext t;
    const QString adminPassword = QStringLiteral("Adm1n-秘密");
    t.createStore(adminPassword);
    const QStringList passwords{adminPassword, QStringLiteral("Clerk-口令-7"), QStringLiteral("Boss-密码-9"),
                                QStringLiteral("Changed-新-3")};
    QVERIFY(Accounts::createAccount(t.ctx(), QStringLiteral("clerk"), passwords[1], false).ok);
    QVERIFY(Accounts::createAccount(t.ctx(), QStringLiteral("boss"), passwords[2], true).ok);
    // A wrong current password gives exactly one message and changes nothing.
    QVERIFY(Accounts::changePassword(t.ctx(), QStringLiteral("wrong"), passwords[3]).messages.size() == 1);
    QVERIFY(Accounts::changePassword(t.ctx(), adminPassword, passwords[3]).ok);
    QVERIFY(Login::logIn(t.ctx(), {QStringLiteral("clerk"), passwords[1], false, true}).ok);
    Login::writeLoginLog(t.ctx());
    // A wrong password for boss fails before boss's right one is tried.
    QVERIFY(!Login::logIn(t.ctx(), {QStringLiteral("boss"), passwords[1], false, true}).ok);
    QVERIFY(Login::logIn(t.ctx(), {QStringLiteral("boss"), passwords[2], false, true}).ok);

    const QStringList log = logSentences(t);
    // After these steps the log holds exactly four sentences.
    QCOMPARE(log.size(), 4);
    QFile ini(t.ctx().settingsPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray iniBytes = ini.readAll();
    QVERIFY(!iniBytes.isEmpty());
    // The ini file is checked both as GBK text and as raw UTF-8 bytes, so a password written in
    // either encoding would be caught.
    const QString iniText = fromGbk(iniBytes);
    RecordSet rs;
    QVERIFY(rs.prepare(QStringLiteral("select 密码 from 账号"), t.db()));
    QStringList stored;
    while (rs.step()) stored << rs.text(1);
    // admin, clerk and boss: one stored value each.
    QCOMPARE(stored.size(), 3);
    for (const QString& password : passwords) {
      for (const QString& sentence : log) QVERIFY2(!sentence.contains(password), qPrintable(sentence));
      QVERIFY(!iniText.contains(password));
      QVERIFY(!iniBytes.contains(password.toUtf8()));
      for (const QString& value : stored) {
        // Every stored value must be a hash and must not contain any of the four passwords.
        QVERIFY(isPasswordHash(value));
        QVERIFY(!value.contains(password));
      }
    }
  }
};

QTEST_MAIN(AccountsTest)
#include "tst_accounts.moc"
