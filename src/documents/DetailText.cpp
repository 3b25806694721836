/*
 * Turns document detail rows into text and back. Each DetailLine's fields are escaped, joined by
 * "&" and ended with CRLF, and an exchange document puts the marker line between its returned rows
 * and its given rows. escapeField and unescapeField undo each other through the kEscapes table.
 * readDetailText splits at the marker, then readDetailLines matches eight-field lines with
 * kLinePattern.
 */
#include "documents/DetailText.h"

#include "core/PatternMatcher.h"

namespace {

// Eight lazy groups split by "&". A line is matched only when it ends in "\n", so a last line
// without a line break is not read. The "\r" of a CRLF ending lands in group 8 and is chopped when
// the line is read.
const QString kLinePattern = QStringLiteral("(.*?)&(.*?)&(.*?)&(.*?)&(.*?)&(.*?)&(.*?)&(.*?)\\n");
const QString kLineEnd = QStringLiteral("\r\n");

struct Escape {
  QString plain;
  QString escaped;
};

// Order matters: kPercent is taken as entry 0, and escapeField uses the first plain form that
// matches.
const std::array<Escape, 5> kEscapes = {{
    {QStringLiteral("%"), QStringLiteral("%25")},
    {QStringLiteral("&"), QStringLiteral("%26")},
    {QStringLiteral("\r"), QStringLiteral("%0D")},
    {QStringLiteral("\n"), QStringLiteral("%0A")},
    {QStringLiteral("【换】"), QStringLiteral("%E3%80%90换】")},
}};
const Escape& kPercent = kEscapes[0];

// The escape whose written form starts the text, if any.
const Escape* escapeAt(QStringView text) {
  for (const Escape& e : kEscapes)
    if (text.startsWith(e.escaped)) return &e;
  return nullptr;
}

// A "%" is escaped only where the text after it could be read as an escape, so a text such as
// "100%全麦" is stored as it is.
QString escapeField(const QString& field) {
  QString text;
  text.reserve(field.size());
  for (qsizetype i = 0; i < field.size();) {
    const QStringView rest = QStringView(field).mid(i);
    const Escape* found = nullptr;
    for (const Escape& e : kEscapes) {
      if (rest.startsWith(e.plain)) {
        found = &e;
        break;
      }
    }
    // A "%" that starts an escaped form is itself escaped, so "%26" is written as "%2526" and
    // reads back as "%26" rather than "&". A "%" before anything else, as in "100%全麦", is copied
    // unchanged.
    if (found == &kPercent && !escapeAt(rest)) found = nullptr;
    if (found) {
      text += found->escaped;
      i += found->plain.size();
    } else {
      text += field[i++];
    }
  }
  return text;
}

// One pass from left to right: each escape is replaced where it starts, and the text it gives
// is not looked at again.
QString unescapeField(const QString& field) {
  if (!field.contains(QLatin1Char('%'))) return field;
  QString text;
  text.reserve(field.size());
  for (qsizetype i = 0; i < field.size();) {
    // Tracing "%2526": "%25" gives "%", then "26" is copied as it stands, giving "%26".
    if (const Escape* e = escapeAt(QStringView(field).mid(i))) {
      text += e->plain;
      i += e->escaped.size();
    } else {
      text += field[i++];
    }
  }
  return text;
}

}  // namespace

QString detailLineText(const DetailLine& line) {
  QString text;
  for (size_t i = 0; i < line.fields.size(); ++i) {
    if (i > 0) text += QLatin1Char('&');
    text += escapeField(line.fields[i]);
  }
  return text + kLineEnd;
}

QString exchangeMarkerLine() {
  return kExchangeMarker + kLineEnd;
}

QString detailText(const QList<DetailLine>& lines) {
  QString text;
  for (const DetailLine& line : lines) text += detailLineText(line);
  return text;
}

QString exchangeDetailText(const QList<DetailLine>& back, const QList<DetailLine>& given) {
  return detailText(back) + exchangeMarkerLine() + detailText(given);
}

QList<DetailLine> readDetailLines(const QString& part) {
  PatternMatcher matcher;
  matcher.Run(kLinePattern, part);
  QList<DetailLine> lines;
  lines.reserve(matcher.MatchCount());
  for (int m = 1; m <= matcher.MatchCount(); ++m) {
    DetailLine line;
    for (int g = 1; g <= 8; ++g) {
      QString field = matcher.Group(m, g);
      if (g == 8 && field.endsWith(QLatin1Char('\r'))) field.chop(1);
      line.fields[size_t(g - 1)] = unescapeField(field);
    }
    lines.append(line);
  }
  return lines;
}

DetailParts readDetailText(const QString& text) {
  DetailParts parts;
  // Only the first marker splits the text: rows before it become lines, rows after it become
  // given.
  const qsizetype marker = text.indexOf(kExchangeMarker);
  if (marker < 0) {
    parts.lines = readDetailLines(text);
    return parts;
  }
  parts.exchange = true;
  parts.lines = readDetailLines(text.left(marker));
  parts.given = readDetailLines(text.mid(marker + kExchangeMarker.size()));
  return parts;
}
