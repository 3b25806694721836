/*
 * Draws a label's text as alternating word pieces and blank runs, widening each run to at least
 * room_ pixels so controls can be laid over it. runX and runWidth measure runs with the same
 * widths the painting uses, so overlays line up with the gaps.
 */
#include "ui/SpacedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace {

bool isRun(const QString& piece) {
  return piece.startsWith(QLatin1Char(' '));
}

}  // namespace

SpacedLabel::SpacedLabel(const QString& text, int room, QWidget* parent) : QLabel(text, parent), room_(room) {
  setAttribute(Qt::WA_TranslucentBackground);
}

// Splits the text at each run of spaces and keeps the runs as pieces: "a  b c" gives "a", "  ",
// "b", " ", "c". The list is rebuilt on every call.
QStringList SpacedLabel::pieces() const {
  static const QRegularExpression runs(QStringLiteral(" +"));
  const QString words = text();
  QStringList list;
  qsizetype from = 0;
  for (auto it = runs.globalMatch(words); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.capturedStart() > from) list << words.mid(from, m.capturedStart() - from);
    list << m.captured();
    from = m.capturedEnd();
  }
  if (from < words.size()) list << words.mid(from);
  return list;
}

int SpacedLabel::pieceWidth(const QString& piece) const {
  const int width = fontMetrics().horizontalAdvance(piece);
  return isRun(piece) ? std::max(width, room_) : width;
}

// Adds up the widths of all pieces before the n-th run: for "a  b  c" and n = 1 that is width(a)
// plus the first run's width plus width(b). With fewer runs it returns the whole width, and
// runWidth returns 0.
int SpacedLabel::runX(int n) const {
  int x = 0;
  for (const QString& piece : pieces()) {
    if (isRun(piece) && n-- == 0) return x;
    x += pieceWidth(piece);
  }
  return x;
}

int SpacedLabel::runWidth(int n) const {
  int seen = 0;
  for (const QString& piece : pieces())
    if (isRun(piece) && seen++ == n) return pieceWidth(piece);
  return 0;
}

void SpacedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  int x = 0;
  for (const QString& piece : pieces()) {
    const int width = pieceWidth(piece);
    if (!isRun(piece)) painter.drawText(QRect(x, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter, piece);
    x += width;
  }
}
