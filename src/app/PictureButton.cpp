/*
 * Draws a button in one of three looks: large coloured tiles, rows of a side pane, or a bare icon.
 * paintEvent picks the painter for the look, and each painter reads the hover flag kept by
 * enterEvent and leaveEvent, plus the button's down and checked state. All three draw their SVG
 * through paintIconIn, which reads the file on the first paint. Only the Tile look uses the colour
 * set by setColour.
 */
#include "app/PictureButton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

PictureButton::PictureButton(const QString& icon, const QString& caption, Look look, QWidget* parent)
    : QAbstractButton(parent), iconFile_(icon), look_(look) {
  setText(caption);
  setAccessibleName(caption);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
}

void PictureButton::setColour(const QColor& colour) {
  colour_ = colour;
  update();
}

QSize PictureButton::sizeHint() const {
  switch (look_) {
    case Look::Tile:
      return {130, 130};
    case Look::Pane:
      return {168, 64};
    case Look::Icon:
      break;
  }
  // Look::Icon ends up here, as does any value the switch does not name.
  return {21, 21};
}

void PictureButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  switch (look_) {
    case Look::Tile:
      paintTile(p);
      break;
    case Look::Pane:
      paintPane(p);
      break;
    case Look::Icon:
      paintIcon(p);
      break;
  }
}

void PictureButton::paintIconIn(QPainter& p, const QRectF& area) {
  // Created once and parented to the button, so it is deleted with it; a button that is never
  // painted never reads its file.
  if (!icon_) icon_ = new QSvgRenderer(iconFile_, this);
  icon_->render(&p, area);
}

void PictureButton::paintTile(QPainter& p) {
  const bool down = isDown();
  // The bottom inset is larger to leave room for the shadow. Pressing moves the tile 2 px down and
  // drops the shadow, so it looks pushed in. For a 130x130 tile, r is 122x120.
  const QRectF r = QRectF(rect()).adjusted(4, 3, -4, -7).translated(0, down ? 2 : 0);

  // Soft shadow under the tile.
  if (!down) {
    // Four rounded rects, each 1 px wider than the last, with alpha 16, 13, 10 and 7. Where they
    // overlap near the tile, the shadow is darker.
    for (int i = 0; i < 4; ++i) {
      QPainterPath shadow;
      shadow.addRoundedRect(r.adjusted(-i, 2 - i, i, 3 + i), 20 + i, 20 + i);
      p.fillPath(shadow, QColor(20, 40, 35, 16 - 3 * i));
    }
  }

  // Hover makes the top lighter (128% against 115%), and pressing makes the bottom darker.
  QColor top = colour_.lighter(hovered_ ? 128 : 115);
  QColor bottom = colour_.darker(down ? 125 : 105);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  QPainterPath tile;
  tile.addRoundedRect(r, 20, 20);
  p.fillPath(tile, fill);

  // A light sheen over the upper half.
  QPainterPath sheen;
  // Cuts off the lower half: with r 120 high, the sheen is 58 high.
  sheen.addRoundedRect(r.adjusted(2, 2, -2, -r.height() / 2), 18, 18);
  QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
  gloss.setColorAt(0, QColor(255, 255, 255, 60));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillPath(sheen, gloss);

  if (hasFocus()) {
    p.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::DotLine));
    p.drawPath(tile);
  }

  // For a 122-wide tile, the icon is about 56 px square and sits about 17 px below the top.
  const qreal iconSize = r.width() * 0.46;
  const QRectF iconRect(r.center().x() - iconSize / 2, r.top() + r.height() * 0.14, iconSize, iconSize);
  paintIconIn(p, iconRect);

  QFont f = font();
  f.setPixelSize(17);
  f.setBold(true);
  p.setFont(f);
  const QRectF textRect(r.left(), iconRect.bottom() + 4, r.width(), r.bottom() - iconRect.bottom() - 10);
  // A faint copy 1 px lower is drawn first, so the white caption has a shadow.
  p.setPen(QColor(0, 0, 0, 60));
  p.drawText(textRect.translated(0, 1), Qt::AlignHCenter | Qt::AlignVCenter, text());
  p.setPen(Qt::white);
  p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, text());
}

void PictureButton::paintPane(QPainter& p) {
  const QRectF r = QRectF(rect()).adjusted(2, 4, -2, -4);
  if (hovered_ || isDown() || isChecked()) {
    QPainterPath back;
    back.addRoundedRect(r, 12, 12);
    // Down takes precedence over checked, and checked over hover: alpha 60, 46 or 30.
    p.fillPath(back, QColor(255, 255, 255, isDown() ? 60 : (isChecked() ? 46 : 30)));
  }
  if (isChecked()) {
    QPainterPath mark;
    // A bar 4 px wide at the left edge, 12 px short of the top and the bottom.
    mark.addRoundedRect(QRectF(r.left() + 1, r.top() + 12, 4, r.height() - 24), 2, 2);
    p.fillPath(mark, QColor(0xf4, 0xc5, 0x42));
  }
  // The icon sits on a round light badge.
  const QRectF badge(r.left() + 12, r.center().y() - 20, 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 36));
  p.drawEllipse(badge);
  paintIconIn(p, badge.adjusted(7, 7, -7, -7));

  QFont f = font();
  f.setPixelSize(16);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0xf2, 0xf7, 0xf5));
  const QRectF textRect(badge.right() + 12, r.top(), r.right() - badge.right() - 14, r.height());
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}

void PictureButton::paintIcon(QPainter& p) {
  QRectF r = rect();
  if (isDown()) r.translate(0, 1);
  if (hovered_) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(r);
  }
  paintIconIn(p, r.adjusted(1, 1, -1, -1));
}
