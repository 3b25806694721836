/*
 * Turns an engine result code into the Chinese sentence the user sees, followed by the engine's
 * own message in full-width brackets, with the whole text held to a byte limit. engineErrorText
 * takes the sentence from engineErrorReason and works out how many bytes are left for the message.
 * limitUtf8 then shortens the message without splitting a character.
 */
#include "core/EngineError.h"

#include <sqlite3.h>

QString limitUtf8(const QByteArray& utf8, int limit) {
  if (limit <= 0) return {};
  if (utf8.size() <= limit) return QString::fromUtf8(utf8);
  int end = limit;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return QString::fromUtf8(utf8.left(end));
}

QString engineErrorReason(int code) {
  // An extended code keeps its primary code in the low byte, so masking sends every variant to its
  // primary case.
  switch (code & 0xFF) {
    case SQLITE_FULL:
      return QStringLiteral("磁盘已满，数据无法写入");
    case SQLITE_READONLY:
      return QStringLiteral("数据库文件只能读取，无法写入");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QStringLiteral("数据库正被其他程序使用（已锁定），请稍后再试");
    case SQLITE_CORRUPT:
      return QStringLiteral("数据库文件已损坏");
    case SQLITE_NOTADB:
      return QStringLiteral("文件不是数据库");
    case SQLITE_IOERR:
      return QStringLiteral("读写数据库文件时出错");
    case SQLITE_CANTOPEN:
      return QStringLiteral("无法打开数据库文件");
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return QStringLiteral("没有访问数据库文件的权限");
    case SQLITE_NOMEM:
      return QStringLiteral("内存不足");
    case SQLITE_CONSTRAINT:
      return QStringLiteral("数据不符合数据库的约束");
    case SQLITE_TOOBIG:
      return QStringLiteral("数据太长");
    case SQLITE_SCHEMA:
      return QStringLiteral("数据库的结构已改变，请重试");
    case SQLITE_INTERRUPT:
      return QStringLiteral("数据库操作被中断");
    case SQLITE_PROTOCOL:
      return QStringLiteral("数据库文件的锁出错");
    case SQLITE_ERROR:
      return QStringLiteral("数据库操作失败");
    default:
      return QStringLiteral("数据库出错");
  }
}

QString engineErrorText(int code, const QString& engineMessage, int maxBytes) {
  const QString reason = engineErrorReason(code);
  if (engineMessage.isEmpty()) return limitUtf8(reason.toUtf8(), maxBytes);
  const QString open = QStringLiteral("（");
  const QString close = QStringLiteral("）");
  // Each full-width bracket takes three bytes of UTF-8. When no room is left, only the sentence is
  // returned, itself cut to maxBytes.
  const int room = maxBytes - static_cast<int>((reason + open + close).toUtf8().size());
  if (room <= 0) return limitUtf8(reason.toUtf8(), maxBytes);
  return reason + open + limitUtf8(engineMessage.toUtf8(), room) + close;
}
