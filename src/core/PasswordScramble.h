#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The old reversible password form: each GBK byte of the password XOR the mask, written as two
// upper-case hexadecimal digits, followed by a nine-character check suffix derived from the
// key. It is kept only to read stores and settings written in that form; new passwords are
// stored as hashes (PasswordHash.h).

// The key and mask this program was built with (CMake cache variables QINGHE_SCRAMBLE_KEY and
// QINGHE_SCRAMBLE_MASK). Data scrambled with one pair reads back only with the same pair.
QString scrambleKey();
quint8 scrambleMask();

// The nine upper-case hexadecimal characters at positions 3 to 11 of the key's MD5 digest.
QString scrambleCheckSuffix(const QString& key);

// 2 x n upper-case hexadecimal digits for a password of n GBK bytes, then the key's suffix.
QString scramblePassword(const QString& password, const QString& key);

// The password, which may be empty, or nullopt when the text does not end with the key's
// suffix. A body that is not clean hexadecimal still yields some bytes: digits are read in
// pairs, a single digit left over is read alone, and anything that is not a hexadecimal digit
// counts as 0.
std::optional<QString> unscramblePassword(const QString& scrambled, const QString& key);
