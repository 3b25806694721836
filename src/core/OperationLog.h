#pragma once

#include <QString>

class Database;
class Clock;
class Interaction;

// The operation log: one 日记 row per event, with the current stamp, the event class and a
// sentence. A failed row shows the engine's error under "记录日记失败，不影响数据" and never
// stops the action it describes. The row joins whatever transaction the caller has open.
namespace LogClass {
inline const QString System = QStringLiteral("系统");
inline const QString Event = QStringLiteral("事件");
inline const QString Error = QStringLiteral("错误");
inline const QString Notice = QStringLiteral("提示");
}  // namespace LogClass

class OperationLog {
 public:
  OperationLog(Database& db, const Clock& clock, Interaction& interaction)
      : db_(db), clock_(clock), interaction_(interaction) {}

  // Returns whether the row was written; callers go on either way.
  bool write(const QString& eventClass, const QString& sentence);

  static constexpr const char* kFailureTitle = "记录日记失败，不影响数据";

 private:
  Database& db_;
  const Clock& clock_;
  Interaction& interaction_;
};
