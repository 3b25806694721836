/*
 * Creates push buttons and labels as children of the given parent, which then owns and deletes
 * them, each with an object name and a fixed geometry instead of a layout.
 */
#include "PlacedControls.h"

#include <QLabel>
#include <QPushButton>

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(place);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& place) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}
