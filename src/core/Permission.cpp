/*
 * Decides whether the current account may do a named action: an administrator passes at once,
 * others by the 权限 value in their own permission table's row, and a query that cannot be prepared
 * is shown as a message.
 */
#include "core/Permission.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/Schema.h"

bool CheckPermission(AppContext& ctx, const QString& permissionName) {
  if (ctx.user().isAdministrator()) return true;
  if (permissionName.isEmpty()) {
    ctx.interaction().showMessage(QStringLiteral("权限名称不能为空"), MessageIcon::Warning);
    return false;
  }
  RecordSet rs;
  const QString table = quoteIdentifier(Schema::permissionTableName(ctx.user().account));
  if (!rs.prepare(QStringLiteral("select * from %1 where 权限名称=?1").arg(table), ctx.db(), {permissionName})) {
    ctx.interaction().showMessage(ctx.db().lastError(), MessageIcon::None, QStringLiteral("调取权限失败"));
    return false;
  }
  // Without a matching row the action is refused, with no message.
  if (!rs.count() || rs.rowCount() == 0 || !rs.step()) return false;
  const QString granted = rs.text(QStringLiteral("权限"));
  return !granted.isEmpty() && granted != QStringLiteral("0");
}
