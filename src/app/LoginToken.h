#pragma once

#include <QString>

// A remembered login. Instead of the password, 配置.ini keeps a token that shows the password
// was typed correctly once: an HMAC-SHA256 over the account name and the account's stored
// password hash, keyed by a random secret of this installation (the file 登录密钥 in the
// program directory, created on first need). The password cannot be recovered from the token,
// and the token stops working as soon as the password, and with it the stored hash, changes.
namespace LoginToken {

// The file that holds the installation's secret.
QString secretPath(const QString& dataDir);

// The token for the account (hexadecimal text), or "" when the stored value is not a password
// hash or the secret can neither be read nor created.
QString make(const QString& dataDir, const QString& account, const QString& storedHash);

// True when the token was made for this account and this stored hash with this installation's
// secret. A missing secret file verifies nothing.
bool verify(const QString& dataDir, const QString& token, const QString& account, const QString& storedHash);

// The text has the form of a token (a value left by an older program version does not).
bool looksLikeToken(const QString& text);

}  // namespace LoginToken
