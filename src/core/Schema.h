#pragma once

#include <QString>
#include <QStringList>

class Database;

namespace Schema {

// The fifteen CREATE TABLE statements, one per line, separated by CR LF.
QString text();
QStringList statements();
// The fifteen table names, in creation order.
QStringList tableNames();

// Indexes the program adds for speed when it opens a store (never a change of a table).
bool createIndexes(Database& db);

// The name of an account's permission table (the account name followed by "权限表").
QString permissionTableName(const QString& account);

}  // namespace Schema
