#pragma once

#include <QString>

// The abbreviation (简称) of an item name, one piece per character: ASCII stays as it is with
// a-z upper-cased; a GB2312 level-1 or level-2 Chinese character gives the upper-case first
// letter of the pinyin of its first reading (苹果ab1 gives PGAB1); any other character
// (full-width signs and letters, rarer characters) stays as it is.
QString ItemAbbreviation(const QString& name);
