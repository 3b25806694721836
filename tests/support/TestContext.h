#pragma once

#include <QTemporaryDir>
#include <memory>

#include "ScriptedInteraction.h"
#include "core/AppContext.h"
#include "core/Clock.h"

// A second copy of the program on the same folder: its own connection to data.db, the same
// clock and account, its own scripted Interaction.
struct OtherProgram {
  ScriptedInteraction ui;
  std::unique_ptr<AppContext> ctx;
};

// A fresh program directory for one test case: its own data.db and 配置.ini in a temporary
// folder, a settable clock and a scripted Interaction.
class TestContext {
 public:
  // The clock starts at 2024-03-05 09:07:02.
  TestContext();
  ~TestContext();

  QString dir() const { return tempDir_.path(); }
  QString path(const QString& name) const { return tempDir_.filePath(name); }
  AppContext& ctx() { return *ctx_; }
  Database& db() { return ctx_->db(); }
  ScriptedInteraction& ui() { return interaction_; }
  SettableClock& clock() { return clock_; }

  // Opens data.db and creates the fifteen tables, the administrator "admin" with the given
  // password and the two default categories, and logs in as that administrator.
  void createStore(const QString& adminPassword = QStringLiteral("123"));
  // Adds an account of level 员工 with an empty permission table of the usual columns and
  // makes it the current user.
  void loginAsStaff(const QString& account, const QStringList& grantedPermissions = {});

  // A second program on this folder, its store opened (after createStore).
  std::unique_ptr<OtherProgram> otherProgram();

  // The number of rows of a table (-1 when it cannot be read).
  int rowCount(const QString& table);
  // The first column of a query's first row, as text.
  QString scalar(const QString& sql, const QVariantList& params = {});

 private:
  QTemporaryDir tempDir_;
  SettableClock clock_;
  ScriptedInteraction interaction_;
  std::unique_ptr<AppContext> ctx_;
};
