#pragma once

#include <QString>

// The one form in which a failure of the database engine reaches the user: what went wrong in
// Chinese, followed by the engine's own message in brackets, for example
// "磁盘已满，数据无法写入（database or disk is full）". The whole text is at most maxBytes bytes of
// UTF-8: the engine's message is shortened (never in the middle of a character) to make room.
// code is the engine's result code; extended codes are reduced to their primary code.
QString engineErrorText(int code, const QString& engineMessage, int maxBytes = 199);

// The Chinese sentence alone for a result code ("数据库文件已损坏" for a damaged file).
QString engineErrorReason(int code);

// Cuts a UTF-8 text to at most limit bytes without splitting a character.
QString limitUtf8(const QByteArray& utf8, int limit);
