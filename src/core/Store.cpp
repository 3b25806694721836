#include "core/Store.h"

#include <QFileInfo>

#include "core/AppContext.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"

namespace {

// The columns of a table, in order; false when they cannot be read.
bool columnsOf(Database& db, const QString& table, QStringList* columns) {
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"), db, {table})) return false;
  columns->clear();
  while (rs.step()) *columns << rs.text(1);
  return !rs.failed();
}

// The tables and columns a store of this program has: the schema's own statements run in a
// store of their own in memory.
QList<QPair<QString, QStringList>> expectedTables() {
  Database memory;
  QList<QPair<QString, QStringList>> tables;
  if (!memory.open(QStringLiteral(":memory:"), true)) return tables;
  for (const QString& statement : Schema::statements()) memory.execute(statement);
  for (const QString& table : Schema::tableNames()) {
    QStringList columns;
    columnsOf(memory, table, &columns);
    tables.append({table, columns});
  }
  return tables;
}

}  // namespace

bool checkStoreTables(Database& db, QString* error) {
  const auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"), db)) return fail(db.lastError());
  QStringList present;
  while (rs.step()) present << rs.text(1);
  if (rs.failed()) return fail(db.lastError());
  rs.close();
  if (present.isEmpty()) return true;

  const auto expected = expectedTables();
  QStringList missingTables;
  for (const auto& [table, columns] : expected)
    if (!present.contains(table)) missingTables << table;
  if (missingTables.size() == expected.size())
    return fail(QStringLiteral("这不是本程序的数据库：其中没有本程序的任何一个表"));
  if (!missingTables.isEmpty())
    return fail(QStringLiteral("数据库不完整：缺少表 %1").arg(missingTables.join(QStringLiteral("、"))));

  bool addDiscount = false;
  for (const auto& [table, columns] : expected) {
    QStringList have;
    if (!columnsOf(db, table, &have)) return fail(db.lastError());
    QStringList missing;
    for (const QString& column : columns)
      if (!have.contains(column)) missing << column;
    // A 客户 table made without 折扣 is the one gap that is filled in.
    if (table == QStringLiteral("客户") && missing == QStringList{QStringLiteral("折扣")}) {
      addDiscount = true;
      continue;
    }
    if (!missing.isEmpty())
      return fail(QStringLiteral("数据库不完整：表 %1 缺少列 %2").arg(table, missing.join(QStringLiteral("、"))));
  }
  if (addDiscount) {
    Transaction tx(db);
    if (!tx.active() || !db.execute(QStringLiteral("ALTER TABLE [客户] ADD COLUMN 折扣 varchar(200)")) || !tx.commit())
      return fail(QStringLiteral("为客户表添加折扣列失败：") + db.lastError());
  }
  return true;
}

bool openExistingStore(AppContext& ctx, QString* error) {
  Database& db = ctx.db();
  const QFileInfo file(ctx.databasePath());
  const auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  if (file.isDir()) return fail(QStringLiteral("data.db 是一个文件夹，不是数据库"));
  if (!file.isReadable()) return fail(QStringLiteral("没有读取数据库文件的权限"));
  if (!file.isWritable()) return fail(QStringLiteral("没有写入数据库文件的权限"));
  // Without the create flag: the file was there a moment ago, and must not be replaced by an
  // empty one if it went away meanwhile.
  if (!db.open(ctx.databasePath(), false)) return fail(db.lastError());
  QString reason;
  if (!checkStoreTables(db, &reason)) {
    db.close();
    return fail(reason);
  }
  QString convertError;
  if (!convertLegacyPasswords(db, &convertError)) {
    // Accounts left in the old form cannot log in; the log row says why.
    ctx.log().write(LogClass::Error, QStringLiteral("转换旧密码格式失败；") + convertError);
  }
  Schema::createIndexes(db);
  return true;
}

bool storeIsEmpty(AppContext& ctx) {
  return ctx.db().tableNames().isEmpty();
}
