/*
 * Builds a separate program context for a test: an AppContext over a temporary directory, with the
 * test's clock and scripted interaction. createStore must come first. It creates the schema, an
 * admin account and default categories, and marks the admin as the current user. loginAsStaff,
 * otherProgram, rowCount and scalar all work on that store.
 */
#include "TestContext.h"

#include <QTest>

#include "core/PasswordHash.h"
#include "core/Schema.h"

TestContext::TestContext() : ctx_(std::make_unique<AppContext>(tempDir_.path(), clock_, interaction_)) {}

TestContext::~TestContext() {
  // Resetting ctx_ here makes the context go before the clock, the interaction and the temporary
  // directory it was built from.
  ctx_.reset();
}

void TestContext::createStore(const QString& adminPassword) {
  QVERIFY(db().open(ctx_->databasePath(), true));
  for (const QString& statement : Schema::statements()) QVERIFY2(db().execute(statement), qPrintable(db().lastError()));
  QVERIFY(db().execute(QStringLiteral("insert into 账号(账号,密码,级别) values(?1,?2,?3)"),
                       {QStringLiteral("admin"), hashPassword(adminPassword), QStringLiteral("管理员")}));
  QVERIFY(db().execute(QStringLiteral("insert into 客户分类(父名称) values('未分类')")));
  QVERIFY(db().execute(QStringLiteral("insert into 供应商分类(父名称) values('未分类')")));
  // Indexes are created after the seed rows are inserted.
  QVERIFY(Schema::createIndexes(db()));
  // The current user is set directly, without going through a login.
  ctx_->user().account = QStringLiteral("admin");
  ctx_->user().level = CurrentUser::kAdministrator;
}

void TestContext::loginAsStaff(const QString& account, const QStringList& grantedPermissions) {
  QVERIFY(db().execute(QStringLiteral("insert into 账号(账号,密码,级别) values(?1,?2,?3)"),
                       {account, hashPassword(QStringLiteral("1")), QStringLiteral("员工")}));
  // Each staff account gets its own permission table, with password "1". Each granted permission
  // is stored with 权限 '1' and an empty 折扣率.
  const QString table = quoteIdentifier(Schema::permissionTableName(account));
  QVERIFY(db().execute(
      QStringLiteral("CREATE TABLE %1 (权限名称 varchar(200), 权限 varchar(200), 折扣率 varchar(20))").arg(table)));
  for (const QString& p : grantedPermissions)
    QVERIFY(db().execute(QStringLiteral("insert into %1(权限名称,权限,折扣率) values(?1,'1','')").arg(table), {p}));
  ctx_->user().account = account;
  ctx_->user().level = CurrentUser::kStaff;
}

std::unique_ptr<OtherProgram> TestContext::otherProgram() {
  auto other = std::make_unique<OtherProgram>();
  other->ctx = std::make_unique<AppContext>(tempDir_.path(), clock_, other->ui);
  // A failed open only prints a warning; the second context is still returned.
  if (!other->ctx->db().open(ctx_->databasePath(), false)) qWarning("the second program cannot open the store");
  other->ctx->user() = ctx_->user();
  return other;
}

int TestContext::rowCount(const QString& table) {
  RecordSet rs;
  // Returns -1 when the table cannot be read or yields no row; otherwise the count is read from
  // column 1.
  if (!rs.prepare(QStringLiteral("select count(*) from %1").arg(quoteIdentifier(table)), db())) return -1;
  if (!rs.step()) return -1;
  return static_cast<int>(rs.integer(1));
}

QString TestContext::scalar(const QString& sql, const QVariantList& params) {
  RecordSet rs;
  // Returns an empty string on a failed query or when there is no row; otherwise the first column
  // of the first row, as text.
  if (!rs.prepare(sql, db(), params) || !rs.step()) return {};
  return rs.text(1);
}
