#pragma once

#include <QString>

// Searches that find a typed text anywhere in a column. The text is bound as a parameter and
// matched literally: % and _ (and the escape character itself) stand for themselves, so a
// search for "50%" does not list every row.

// The condition "<column> like ?<parameter> escape '\'" for a statement.
QString likeContainsCondition(const QString& column, int parameter);
// The value to bind for that parameter: the text with \, % and _ escaped, between two %.
// An empty text gives "%%", which matches every row whose column is set.
QString likeContainsValue(const QString& text);
