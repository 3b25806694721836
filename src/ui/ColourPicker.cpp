/*
 * Shows a Windows colour number as a swatch on a push button and lets a click replace it. pick
 * asks the Interaction for a colour, stores the answer through setColour and then emits
 * colourChanged. setColour alone only redraws the button and updates the hex tooltip.
 */
#include "ColourPicker.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "WindowsColour.h"
#include "core/Interaction.h"

ColourPicker::ColourPicker(Interaction& interaction, QWidget* parent) : QPushButton(parent), interaction_(interaction) {
  setCursor(Qt::PointingHandCursor);
  connect(this, &QPushButton::clicked, this, &ColourPicker::pick);
}

void ColourPicker::setColour(quint32 colour) {
  // The top byte is dropped, so colour() and colourChanged carry only the three colour bytes.
  colour_ = colour & 0x00FFFFFFu;
  setToolTip(colourFromWindows(colour_).name(QColor::HexRgb).toUpper());
  update();
}

void ColourPicker::pick() {
  const auto chosen = interaction_.chooseColour(colour_);
  // A cancelled choice keeps the colour and emits nothing.
  if (!chosen) return;
  setColour(*chosen);
  emit colourChanged(colour_);
}

void ColourPicker::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The text is cleared so that the style draws only the button itself; the swatch then covers the
  // inside.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  // The swatch fills the button inside a small margin, with a thin frame so that light colours
  // still show their edge.
  const QRect swatch = rect().adjusted(4, 4, -5, -5);
  painter.setPen(QColor(90, 90, 90));
  painter.setBrush(colourFromWindows(colour_));
  painter.drawRect(swatch);
}
