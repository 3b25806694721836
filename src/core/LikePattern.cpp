/*
 * Pairs a like condition that declares backslash as its escape with a bound value that escapes the
 * text and wraps it in %.
 */
#include "core/LikePattern.h"

QString likeContainsCondition(const QString& column, int parameter) {
  return QStringLiteral("%1 like ?%2 escape '\\'").arg(column).arg(parameter);
}

QString likeContainsValue(const QString& text) {
  QString escaped;
  escaped.reserve(text.size() + 2);
  escaped += QLatin1Char('%');
  for (const QChar c : text) {
    // For example, a_b binds as %a\_b%.
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) escaped += QLatin1Char('\\');
    escaped += c;
  }
  escaped += QLatin1Char('%');
  return escaped;
}
