#pragma once

#include <QPushButton>

class Interaction;

// A colour picker: a button that shows its colour as a swatch and, when clicked, asks for a new
// colour through the Interaction. Colours are Windows colour numbers (0x00BBGGRR), as the
// settings file stores them.
class ColourPicker : public QPushButton {
  Q_OBJECT

 public:
  explicit ColourPicker(Interaction& interaction, QWidget* parent = nullptr);

  quint32 colour() const { return colour_; }
  // Shows the colour without announcing a change.
  void setColour(quint32 colour);

 signals:
  // The user picked a colour (also when it is the one shown already).
  void colourChanged(quint32 colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void pick();

  Interaction& interaction_;
  quint32 colour_ = 0;
};
