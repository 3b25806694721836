#include "core/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>
#include <QList>

#include "core/Database.h"
#include "core/PasswordScramble.h"

namespace {

// libsodium must be initialised once before use; a function-local static makes that happen
// exactly once even when several threads arrive together.
bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Holds a copy of the password's bytes and wipes it when done, so the plain password does not
// linger in freed memory.
class SecretBytes {
 public:
  explicit SecretBytes(const QString& text) : bytes_(text.toUtf8()) {}
  ~SecretBytes() {
    if (!bytes_.isEmpty()) sodium_memzero(bytes_.data(), static_cast<size_t>(bytes_.size()));
  }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;

  const char* data() const { return bytes_.constData(); }
  unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

 private:
  QByteArray bytes_;
};

bool isHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

void setError(QString* error, const QString& message) {
  if (error) *error = message;
}

struct PendingChange {
  qint64 id = 0;
  QString oldValue;
  QString newValue;
};

}  // namespace

QString hashPassword(const QString& password) {
  if (!sodiumReady()) return {};
  const SecretBytes secret(password);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return {};
  }
  return QString::fromLatin1(out);
}

bool verifyPassword(const QString& password, const QString& storedHash) {
  if (!isPasswordHash(storedHash) || !sodiumReady()) return false;
  const QByteArray stored = storedHash.toLatin1();
  const SecretBytes secret(password);
  return crypto_pwhash_str_verify(stored.constData(), secret.data(), secret.size()) == 0;
}

bool isPasswordHash(const QString& stored) {
  return stored.startsWith(QLatin1String("$argon2id$"));
}

bool isLegacyScrambled(const QString& stored) {
  // The old form is hexadecimal digits throughout (the body and the key's suffix). Checking that
  // first spares working out the suffix, which starts the GBK converter, for every stored hash
  // at every start.
  for (const QChar c : stored) {
    if (!isHexDigit(c)) return false;
  }
  const QString suffix = scrambleCheckSuffix(scrambleKey());
  if (suffix.isEmpty() || !stored.endsWith(suffix)) return false;
  return (stored.size() - suffix.size()) % 2 == 0;
}

bool convertLegacyPasswords(Database& db, QString* error) {
  if (!db.tableExists(QStringLiteral("账号"))) return true;

  // Read first and hash outside the transaction: hashing takes a noticeable time per account
  // and the write lock need not be held meanwhile.
  QList<PendingChange> changes;
  {
    RecordSet rs;
    if (!rs.prepare(QStringLiteral("SELECT 编号, 密码 FROM 账号"), db)) {
      setError(error, db.lastError());
      return false;
    }
    while (rs.step()) {
      const QString stored = rs.text(QStringLiteral("密码"));
      if (!isLegacyScrambled(stored)) continue;
      const std::optional<QString> plain = unscramblePassword(stored, scrambleKey());
      if (!plain) continue;
      const QString hash = hashPassword(*plain);
      if (hash.isEmpty()) {
        setError(error, QStringLiteral("密码加密失败"));
        return false;
      }
      changes.append({rs.integer(QStringLiteral("编号")), stored, hash});
    }
  }
  if (changes.isEmpty()) return true;

  Transaction t(db);
  if (!t.active()) {
    setError(error, db.lastError());
    return false;
  }
  for (const PendingChange& c : changes) {
    // The old value is part of the condition, so a row changed since it was read is left alone.
    if (!db.execute(QStringLiteral("UPDATE 账号 SET 密码 = ?1 WHERE 编号 = ?2 AND 密码 = ?3"),
                    {c.newValue, c.id, c.oldValue})) {
      setError(error, db.lastError());
      return false;
    }
  }
  if (!t.commit()) {
    setError(error, db.lastError());
    return false;
  }
  return true;
}
