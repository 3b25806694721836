#pragma once

#include <QString>

class QWidget;

// Types a text into the focused-to widget as key presses. Unlike QTest::keyClicks it also
// takes Chinese and other characters that have no key of their own.
void typeText(QWidget* widget, const QString& text);
