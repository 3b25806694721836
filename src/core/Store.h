#pragma once

#include <QString>

class AppContext;

// Opening an existing data.db at start-up: the connection, then the one-time conversion of
// old scrambled passwords to hashes, then the indexes the program adds for speed.
// Returns false (with the reason in *error) when the file cannot be opened as a database.
bool openExistingStore(AppContext& ctx, QString* error);

// True when the open store holds no table at all (the empty file an abandoned first use
// leaves behind).
bool storeIsEmpty(AppContext& ctx);
