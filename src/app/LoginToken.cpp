/*
 * Makes and checks remembered-login tokens with libsodium's HMAC-SHA256. The key is a random
 * secret of crypto_auth_hmacsha256_KEYBYTES bytes kept in a file in the data directory. make reads
 * the secret or creates it; verify only reads it, so without the file every check fails. Both sign
 * the UTF-8 account name and the stored hash, joined by a newline, and the token is carried as
 * lowercase hex text.
 */
#include "app/LoginToken.h"

#include <sodium.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "core/SafeWrite.h"

#include "core/PasswordHash.h"

namespace {

constexpr qsizetype kSecretBytes = crypto_auth_hmacsha256_KEYBYTES;

QByteArray readSecret(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Reading one byte more than the key size tells an over-long file from an exact one. Any size
  // other than exactly the key size gives an empty array, treated as no secret.
  QByteArray secret = file.read(kSecretBytes + 1);
  return secret.size() == kSecretBytes ? secret : QByteArray();
}

// Reads the secret, or writes a new one when there is none (or a damaged one: tokens made with
// it were never trusted anyway).
QByteArray readOrCreateSecret(const QString& path) {
  QByteArray secret = readSecret(path);
  if (!secret.isEmpty()) return secret;
  // sodium_init must succeed before randombytes_buf. A failed init or a failed write returns
  // empty, and make then returns "".
  if (sodium_init() < 0) return {};
  secret.resize(kSecretBytes);
  randombytes_buf(secret.data(), static_cast<size_t>(secret.size()));
  // Readable by the owner only.
  if (!writeFileSafely(path, secret, nullptr, 0600)) return {};
  return secret;
}

QByteArray message(const QString& account, const QString& storedHash) {
  // The newline keeps the two parts apart, so a different split of the same characters between
  // account and hash gives a different message.
  return account.toUtf8() + '\n' + storedHash.toUtf8();
}

QByteArray mac(const QByteArray& secret, const QByteArray& data) {
  QByteArray out(crypto_auth_hmacsha256_BYTES, '\0');
  crypto_auth_hmacsha256(
      reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(data.constData()),
      static_cast<unsigned long long>(data.size()), reinterpret_cast<const unsigned char*>(secret.constData()));
  return out;
}

}  // namespace

namespace LoginToken {

QString secretPath(const QString& dataDir) {
  return QDir(dataDir).filePath(QStringLiteral("登录密钥"));
}

QString make(const QString& dataDir, const QString& account, const QString& storedHash) {
  if (!isPasswordHash(storedHash)) return {};
  const QByteArray secret = readOrCreateSecret(secretPath(dataDir));
  if (secret.isEmpty()) return {};
  // toHex writes lowercase digits, which is the only form looksLikeToken accepts.
  return QString::fromLatin1(mac(secret, message(account, storedHash)).toHex());
}

bool verify(const QString& dataDir, const QString& token, const QString& account, const QString& storedHash) {
  if (!looksLikeToken(token) || !isPasswordHash(storedHash)) return false;
  const QByteArray secret = readSecret(secretPath(dataDir));
  if (secret.isEmpty() || sodium_init() < 0) return false;
  const QByteArray expected = QByteArray::fromHex(token.toLatin1());
  const QByteArray data = message(account, storedHash);
  // The verify call returns 0 only when the MAC over this account and hash matches the decoded
  // token.
  return crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(expected.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(secret.constData())) == 0;
}

bool looksLikeToken(const QString& text) {
  // Two hex characters per MAC byte: 32 bytes give 64 characters.
  if (text.size() != 2 * crypto_auth_hmacsha256_BYTES) return false;
  for (const QChar c : text) {
    const bool hex =
        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    if (!hex) return false;
  }
  return true;
}

}  // namespace LoginToken
