#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The buttons and captions that windows place at fixed spots, each named as its window calls it.

// A push button with a pointing-hand cursor.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place);
// A caption on a transparent background.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& place);
