#pragma once

#include <QObject>
#include <QString>

// Changes that windows open at the time apply at once. The settings window emits them; the
// windows that show the affected grids listen.
class AppEvents : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Keys of the [线条] settings section, one per kind of grid.
  static inline const QString kRegisterLines = QStringLiteral("报表");
  static inline const QString kStockLines = QStringLiteral("库存");
  static inline const QString kLogLines = QStringLiteral("日记");

 signals:
  // The grid line style (0-3) of one kind of grid was chosen: the key is one of the above.
  void lineStyleChanged(const QString& key, int style);
  // The user logged out (注销系统). Emitted before the login window shows: every window that shows
  // stored data empties its lists, so the next person at the till sees nothing of it (cost
  // prices included) until a login.
  void loggedOut();
};
