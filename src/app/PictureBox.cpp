#include "app/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), renderer_(new QSvgRenderer(this)) {}

PictureBox::PictureBox(const QString& picture, Fit fit, QWidget* parent) : PictureBox(parent) {
  fit_ = fit;
  setPicture(picture);
}

void PictureBox::setPicture(const QString& picture) {
  renderer_->load(picture);
  update();
}

bool PictureBox::hasPicture() const {
  return renderer_->isValid();
}

void PictureBox::setFit(Fit fit) {
  fit_ = fit;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (!renderer_->isValid()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  QSizeF size = renderer_->defaultSize();
  switch (fit_) {
    case Fit::Stretch:
      size = box.size();
      break;
    case Fit::Cover:
      size.scale(box.size(), Qt::KeepAspectRatioByExpanding);
      break;
    case Fit::Contain:
      size.scale(box.size(), Qt::KeepAspectRatio);
      break;
  }
  QRectF target(QPointF(), size);
  target.moveCenter(box.center());
  renderer_->render(&p, target);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit leftButtonPressed(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}
