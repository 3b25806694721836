/*
 * Paints a list of captions, each in its own rectangle with its own alignment, in a 12-pixel font
 * on a transparent background; paintEvent never calls QLabel's, so the label text itself is not
 * drawn.
 */
#include "ui/PlacedCaptionsWidget.h"

#include <QPainter>

PlacedCaptionsWidget::PlacedCaptionsWidget(const QString& text, QList<Caption> captions, QWidget* parent)
    : QLabel(text, parent), captions_(std::move(captions)) {
  setAttribute(Qt::WA_TranslucentBackground);
  QFont f = font();
  f.setPixelSize(12);
  setFont(f);
}

void PlacedCaptionsWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  for (const Caption& c : std::as_const(captions_)) painter.drawText(c.place, int(c.alignment), c.text);
}
