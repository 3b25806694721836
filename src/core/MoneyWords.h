#pragma once

#include <QString>

// The two forms of money words: they differ only in their characters.
// Simplified (numerals 零一二三四五六七八九, units 十百千万十百千亿十百千万): DocumentWindow and the
// document form. Capital (numerals 零壹贰叁肆伍陆柒捌玖, units 拾佰仟万拾佰仟亿拾佰仟万): the
// vouchers and the voucher form.
enum class MoneyWordsForm { Simplified, Capital };

// The amount |amount| in Chinese money words; the sign is ignored (callers that show signed
// amounts put "负" in front themselves).
//
// cents = integer part of |x| * 100 + 1e-12, plus 1 when the fraction left over is 0.5 or more.
// More than 999999999999999 cents (and NaN, infinity) gives "溢出"; 0 cents gives "零".
// Otherwise: 分 and 角 digits give digit + "分" / digit + "角" when not zero; the text ends with
// "整" when the 分 digit is 0; "元" follows a non-zero integer part; integer digit k (0 = units)
// is followed by unit k - 1 of the units list; zero digits are left out, but a run of zeros
// between two non-zero digits (fraction digits included) gives one "零"; when the 万 (or 亿)
// digit is zero but a higher digit of its group is not, 万 (or 亿) is written once after the
// lowest non-zero digit of that group. The 亿 group takes in the topmost (万亿) digit as well,
// so 1000000000000 gives 壹万亿元整, not 壹万元整.
//
// Examples (capital form): 105 -> 壹佰零伍元整, 10.05 -> 壹拾元零伍分, 0.5 -> 伍角整,
// 100000 -> 壹拾万元整, 1200000 -> 壹佰贰拾万元整, 1000001 -> 壹佰万零壹元整.
QString moneyWords(double amount, MoneyWordsForm form);
