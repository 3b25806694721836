#pragma once

#include <QString>
#include <QStringList>

// The 46 actions that an account of level 员工 may be granted, in the order of the rights grid
// and of the rows of every permission table. The first, 折扣权限, also holds the account's
// minimum discount rate.
namespace PermissionNames {

// The names, one per line, separated by CR LF.
QString text();
QStringList all();

inline const QString kDiscount = QStringLiteral("折扣权限");

}  // namespace PermissionNames
