/*
 * Writes one 日记 row stamped from the given clock; on an engine error it shows the error under the
 * failure title and returns false.
 */
#include "core/OperationLog.h"

#include "core/Database.h"
#include "core/Interaction.h"
#include "core/UnixTime.h"

bool OperationLog::write(const QString& eventClass, const QString& sentence) {
  const qint64 stamp = UnixTime::currentStamp(clock_);
  if (db_.execute(QStringLiteral("insert into 日记(时间,事件,内容) values(?1,?2,?3)"), {stamp, eventClass, sentence}))
    return true;
  interaction_.showMessage(db_.lastError(), MessageIcon::None, QString::fromUtf8(kFailureTitle));
  return false;
}
