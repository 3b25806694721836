#pragma once

#include <QString>

class AppContext;

// Whether the current account may do the named action. An administrator passes without any
// table being read. Others by the row of their own permission table: granted unless 权限 is
// "0" or empty, or the row is missing. Shows "权限名称不能为空" for an empty name and the
// engine's error under "调取权限失败" when the table cannot be read; the caller shows its own
// refusal sentence.
bool CheckPermission(AppContext& ctx, const QString& permissionName);
