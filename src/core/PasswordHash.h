#pragma once

#include <QString>

class Database;

// Account passwords are stored as argon2id hashes (libsodium's crypto_pwhash_str with the
// interactive limits): the stored text holds the salt and the cost settings, and the password
// cannot be recovered from it.

// The hash of the password's UTF-8 bytes, a text starting with "$argon2id$". Empty only when
// the hash could not be computed (libsodium unusable, or out of memory); callers must treat an
// empty result as a failure and store nothing.
QString hashPassword(const QString& password);

// True when the password matches a stored hash. Anything that is not an argon2id hash (empty,
// the old scrambled form, damaged text) never matches.
bool verifyPassword(const QString& password, const QString& storedHash);

// The stored text is an argon2id hash.
bool isPasswordHash(const QString& stored);

// The stored text is in the old scrambled form made with this build's key: it ends with the
// key's check suffix and everything before it is an even number of hexadecimal digits.
bool isLegacyScrambled(const QString& stored);

// Replaces every 账号.密码 that is still in the old scrambled form by the hash of the password
// it holds, all accounts in one transaction. Hashes and any other values are left as they are,
// so a second run changes nothing. A store without the 账号 table has nothing to convert.
// On failure nothing is changed, false is returned and *error (when given) says why.
bool convertLegacyPasswords(Database& db, QString* error);
