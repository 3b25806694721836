#include "core/Store.h"

#include "core/AppContext.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"

bool openExistingStore(AppContext& ctx, QString* error) {
  Database& db = ctx.db();
  if (!db.open(ctx.databasePath(), true)) {
    if (error) *error = db.lastError();
    return false;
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
