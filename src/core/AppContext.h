#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/CurrentUser.h"
#include "core/Database.h"
#include "core/OperationLog.h"
#include "core/Settings.h"

#include "core/Interaction.h"
class QWidget;

// The print header texts shown on printed forms.
struct PrintHeader {
  QString company;
  QString address;
  QString contact;
};

// The automatic backup taken before a whole-table clear.
struct ClearSnapshot {
  bool made = true;   // false: the clear must not go on
  QString logSuffix;  // appended to the clear's log sentence; names the snapshot
  Message failure;    // why no snapshot could be made
};

// Everything the windows share, created by main (or by a test on a temporary directory) and
// handed to windows by reference. There is no global state.
class AppContext {
 public:
  // dataDir: the program directory where data.db, 配置.ini and 预警列表 live.
  AppContext(QString dataDir, const Clock& clock, Interaction& interaction);
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  const QString& dataDir() const { return dataDir_; }
  QString databasePath() const;
  QString settingsPath() const;
  QString warningListPath() const;

  Database& db() { return db_; }
  Settings& settings() { return settings_; }
  const Clock& clock() const { return clock_; }
  Interaction& interaction() { return interaction_; }
  OperationLog& log() { return log_; }
  CurrentUser& user() { return user_; }
  const CurrentUser& user() const { return user_; }

  PrintHeader& printHeader() { return printHeader_; }
  // Changes that open windows apply at once (grid line styles).
  AppEvents& events() { return events_; }
  // Colour the document register by settlement / the operation log by event class.
  bool registerColours = true;
  bool logColours = true;

  // Shows the stock warning hint of the main window (set by the main window; the stock
  // warning check calls it). Empty until a main window exists.
  std::function<void(const QString& hint)> showStockWarningHint;
  // The stock warning list as the warning window holds it, unsaved edits included: 物品名称 and
  // 预警数量 of each row, in order. Set by the warning window while it exists; empty otherwise,
  // and the stock warning check then does nothing.
  std::function<QList<std::pair<QString, QString>>()> stockWarningRows;

  // Opens the print view (modal) on the cursor row of a register: registerKind is "采购", "销售",
  // "换货", "退货" or "收付", row the cell texts of that row by column index (0 is the row
  // number). Set by the main window, so that a register does not depend on the print view.
  std::function<void(const QString& registerKind, const QStringList& row, QWidget* parent)> openRegisterPrintView;
  // Opens the print view (modal) on the document that the document window documentWindow has just
  // submitted; the view reads that window's controls. documentMode is the window's mode text.
  std::function<void(const QString& documentMode, QWidget* documentWindow)> openDocumentPrintView;

  // Makes the automatic backup taken before a whole-table clear. Set by the backup feature;
  // empty when there is none.
  std::function<ClearSnapshot()> makeClearSnapshot;
  // Called by every whole-table clear before it deletes anything: when the snapshot was not made
  // the clear must not go on and shows the snapshot's failure; otherwise the clear's log sentence
  // ends with the snapshot's logSuffix (empty when no backup routine is set).
  ClearSnapshot snapshotBeforeClear();

  // Loads the print header and the two colour switches from the settings file.
  void loadSettings();

  // The default company line used when no company name is stored.
  static QString defaultCompanyLine();

 private:
  QString dataDir_;
  const Clock& clock_;
  Interaction& interaction_;
  Database db_;
  Settings settings_;
  OperationLog log_;
  CurrentUser user_;
  PrintHeader printHeader_;
  AppEvents events_;
};
