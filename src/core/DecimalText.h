#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

// A 128-bit integer; __extension__ keeps -Wpedantic quiet about the compiler's own type.
__extension__ typedef __int128 WideInt;

// An exact decimal amount for sums of money texts that may hold more than two decimals. The value
// is kept as a whole number of units of 10^-15, so adding a million amounts never loses a digit
// the way a float sum does, and the text of a sum is a plain decimal, never in exponent form.
class DecimalAmount {
 public:
  // Digits kept after the decimal point; further digits are rounded half away from zero.
  static constexpr int kScale = 15;

  DecimalAmount() = default;

  // The leading decimal number of a text, read as numberOfText reads it (leading blanks, sign,
  // digits with at most one decimal point, an optional complete exponent; "12.5元" gives 12.5).
  // Nothing when the text has no leading number, or when its size is 10^17 or more (such a text
  // is no amount this program writes, and a sum of them could not be held exactly).
  static std::optional<DecimalAmount> ofUtf8(std::string_view text);
  static std::optional<DecimalAmount> ofText(QStringView text);
  static DecimalAmount ofInteger(qint64 value);

  DecimalAmount& operator+=(const DecimalAmount& other);
  DecimalAmount operator-() const;
  friend DecimalAmount operator+(DecimalAmount a, const DecimalAmount& b) { return a += b; }
  bool operator==(const DecimalAmount&) const = default;

  bool isZero() const { return units_ == 0; }
  bool isNegative() const { return units_ < 0; }
  // The whole-number part, truncated toward zero (clamped to the qint64 range).
  qint64 integerPart() const;
  // A plain decimal text without trailing zeros: "1234567", "0.125", "-12.5", "0".
  QString text() const;

 private:
  explicit DecimalAmount(WideInt units) : units_(units) {}
  WideInt units_ = 0;  // value x 10^kScale
};
