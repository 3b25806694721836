#pragma once

#include <QString>
#include <QtGlobal>

// Numbers held as text.
// Amounts and quantities are kept as the texts the windows show; these routines read and write
// them. All of them are independent of the process locale: the decimal point is always '.'.

// The number of a text: its leading decimal number. Leading blanks (QChar::isSpace) are skipped;
// then an optional sign '+' or '-', digits with at most one decimal point (at least one digit in
// all: "1." and ".5" are numbers, "-" and "." are not) and an optional exponent ('e' or 'E',
// optional sign, at least one digit; read only when complete, so "2e" gives 2 and "1e5" gives
// 100000, which also reads back the exponent form that textOfNumber writes). Reading stops at the
// first character that cannot continue the number ("12.5元" gives 12.5, "1.2.3" gives 1.2).
// The empty text, a text without a leading number and a number outside the range of double give 0.
// Never returns -0.
double numberOfText(const QString& text);

// The integer of a text: its leading integer read in the same way (blanks, sign, digits; no
// decimal point, no exponent): "2.9" gives 2, "-3.7" gives -3, "1e5" gives 1, ".5" gives 0.
// Values beyond the qint64 range are clamped to it.
qint64 integerOfText(const QString& text);

// The text of a number: at most 13 significant digits, no trailing zeros, no decimal point for
// whole values (6, 6.5, 0.125, -12.5). Values whose decimal exponent is below -4 or at least 13
// are written in exponent form ("1e+13", "1.5e-05"). Zero (also -0) gives "0"; NaN and the
// infinities give "0" as well, so no such text reaches the store.
QString textOfNumber(double value);

// Rounding to one decimal (document totals): |x| * 10 + 1e-12, split off the fraction,
// a fraction of 0.5 or more adds 1, divide by 10, restore the sign. Halves round away from zero:
// 3.75 -> 3.8, -3.75 -> -3.8, 2.25 -> 2.3, 0.05 -> 0.1. Never returns -0; NaN and infinities are
// returned unchanged.
double roundToOneDecimal(double value);

// Exact money (fen = 1/100 yuan), for sums that must not go through double.
//
// The fen of an amount text: the leading decimal number of the text, read exactly as numberOfText
// reads it (same blanks, sign, decimal point and exponent rules), times 100, rounded half away
// from zero at the third decimal ("1.005" gives 101, "-1.005" gives -101, "12.5元" gives 1250,
// "abc" gives 0). Values beyond the qint64 range are clamped to it.
qint64 fenOfText(const QString& text);

// A fen amount as a plain decimal text in yuan, without trailing zeros and never in exponent
// form: 123 -> "1.23", 120 -> "1.2", 100 -> "1", -5 -> "-0.05", 0 -> "0".
QString textOfFen(qint64 fen);
