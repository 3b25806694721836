/*
 * Draws an SVG picture scaled into the widget, building the renderer lazily on first paint or
 * query and dropping it whenever the picture changes, and turns left-button presses into a signal
 * with the global cursor position instead of passing them on.
 */
#include "app/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

PictureBox::PictureBox(const QString& picture, Fit fit, QWidget* parent) : PictureBox(parent) {
  fit_ = fit;
  setPicture(picture);
}

void PictureBox::setPicture(const QString& picture) {
  picture_ = picture;
  delete renderer_;
  renderer_ = nullptr;
  update();
}

QSvgRenderer* PictureBox::renderer() const {
  // The renderer is parented to the box, so Qt deletes it with the widget; const_cast is needed
  // because this getter is const.
  if (!renderer_) renderer_ = new QSvgRenderer(picture_, const_cast<PictureBox*>(this));
  return renderer_;
}

bool PictureBox::hasPicture() const {
  return renderer()->isValid();
}

void PictureBox::setFit(Fit fit) {
  fit_ = fit;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QSvgRenderer* const picture = renderer();
  if (!picture->isValid()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  QSizeF size = picture->defaultSize();
  switch (fit_) {
    case Fit::Stretch:
      size = box.size();
      break;
    case Fit::Cover:
      // For example, a 100x50 picture in a 200x200 box becomes 400x200, centred, so 100 px are cut
      // off each side.
      size.scale(box.size(), Qt::KeepAspectRatioByExpanding);
      break;
    case Fit::Contain:
      size.scale(box.size(), Qt::KeepAspectRatio);
      break;
  }
  QRectF target(QPointF(), size);
  target.moveCenter(box.center());
  picture->render(&p, target);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit leftButtonPressed(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}
