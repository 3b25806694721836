#pragma once

#include <QString>

class AppContext;
class Database;

// Opening an existing data.db at start-up: the connection, a check that the file is a store of
// this program (its fifteen tables with their columns), then the one-time conversion of old
// scrambled passwords to hashes and the indexes the program adds for speed.
// Returns false (with the reason in Chinese in *error) when the file cannot be opened as this
// program's store: not a database, damaged, a table or column missing, locked by another
// program, no permission. A refused file is left exactly as it was.
bool openExistingStore(AppContext& ctx, QString* error);

// Checks an open store against the fifteen tables and their columns. A 客户 table without 折扣
// (a store made without it) gets the column, in a transaction of its own. A store without any
// table passes (the empty file an abandoned first use leaves). False with the reason in *error.
bool checkStoreTables(Database& db, QString* error);

// True when the open store holds no table at all (the empty file an abandoned first use
// leaves behind).
bool storeIsEmpty(AppContext& ctx);
