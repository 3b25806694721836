#pragma once

#include <QColor>
#include <QtGlobal>

// Colours in the settings file and the colour pickers are Windows colour numbers, 0x00BBGGRR:
// red in the lowest byte, then green, then blue. These two convert to and from QColor.

inline QColor colourFromWindows(quint32 value) {
  return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

inline quint32 windowsFromColour(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}
