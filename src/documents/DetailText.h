#pragma once

#include <QList>
#include <QString>
#include <array>

// The lines of a document as its row keeps them in 详情: one line of eight fields joined by "&"
// and ended by CR LF per document line; an exchange puts the marker line "【换】" + CR LF between
// the lines that go back and the lines given in exchange.
//
// A field is written as the cell holds it, except for what would break the layout: "&", CR, LF
// and the marker "【换】" are written as %26, %0D, %0A and %E3%80%90换】 (the marker with its first
// character escaped), and a "%" that such an escape follows as %25. So an item name with a line
// break or a remark with "&" comes back exactly, and every other text ("100%全麦" included) is
// stored unchanged.

// The eight fields of one line: 物品名称, 规格, 型号, 单位, 数量, 单价, 总价, 备注.
struct DetailLine {
  std::array<QString, 8> fields;

  const QString& name() const { return fields[0]; }
  bool operator==(const DetailLine&) const = default;
};

inline const QString kExchangeMarker = QStringLiteral("【换】");

// One line: the eight escaped fields joined by "&", then CR LF.
QString detailLineText(const DetailLine& line);
// The marker line of an exchange: "【换】" + CR LF.
QString exchangeMarkerLine();

// The whole text of a single-grid document, or of an exchange (back, the marker line, given).
QString detailText(const QList<DetailLine>& lines);
QString exchangeDetailText(const QList<DetailLine>& back, const QList<DetailLine>& given);

// A detail text read back. Without the marker the whole text is one part (`lines`); with it the
// part before the marker holds the lines that went back and the part after it the lines given.
// Within a part every piece "f1&f2&f3&f4&f5&f6&f7&f8" ended by a line feed is one line (a CR
// before the line feed is not part of the eighth field); text without seven "&" before a line
// feed is skipped. A line with more than seven "&" keeps the rest in its eighth field.
struct DetailParts {
  bool exchange = false;
  QList<DetailLine> lines;  // all lines of a single-grid document; the lines that went back
  QList<DetailLine> given;  // exchanges: the lines given in exchange
};
DetailParts readDetailText(const QString& text);

// The lines of one part as the pattern "(.*?)&(.*?)&(.*?)&(.*?)&(.*?)&(.*?)&(.*?)&(.*?)\n" finds them.
QList<DetailLine> readDetailLines(const QString& part);
