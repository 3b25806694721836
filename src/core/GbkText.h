#pragma once

#include <QByteArray>
#include <QString>

// The program's 8-bit Chinese text: the settings file, CSV files and the bytes of old
// passwords. GB18030 is used for both directions: it reads every GBK file unchanged, writes
// GBK bytes for every character GBK has, and loses no character that GBK lacks.

// True when the platform can convert GB18030 text (Qt built with ICU). Checked once at start;
// without it no 8-bit file can be read or written correctly.
bool gbkCodecAvailable();

// The text's GB18030 bytes: ASCII stays one byte, common Chinese characters take two.
QByteArray toGbk(const QString& text);

// The text of GB18030 (or GBK) bytes; a byte sequence that is not valid reads as U+FFFD.
QString fromGbk(const QByteArray& bytes);
