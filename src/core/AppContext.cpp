/*
 * Holds what the windows share: the data directory, the settings file, the database, the operation
 * log, the user, the print header and the event hub. The settings path is joined from dataDir_,
 * which is declared before settings_, and log_ is built on db_, which is declared before it.
 * loadSettings later replaces the defaults with stored values.
 */
#include "core/AppContext.h"

#include <QDir>

AppContext::AppContext(QString dataDir, const Clock& clock, Interaction& interaction)
    : dataDir_(std::move(dataDir)),
      clock_(clock),
      interaction_(interaction),
      settings_(QDir(dataDir_).filePath(QStringLiteral("配置.ini"))),
      log_(db_, clock_, interaction_) {
  // The default line stays until loadSettings finds a stored company name.
  printHeader_.company = defaultCompanyLine();
}

AppContext::~AppContext() {
  // Closes the connection explicitly, before any member is destroyed.
  db_.close();
}

QString AppContext::databasePath() const {
  return QDir(dataDir_).filePath(QStringLiteral("data.db"));
}
QString AppContext::settingsPath() const {
  return settings_.path();
}
QString AppContext::warningListPath() const {
  return QDir(dataDir_).filePath(QStringLiteral("预警列表"));
}

QString AppContext::defaultCompanyLine() {
  return QStringLiteral("青禾进销存Sqlite版 技术支持请联系您的软件供应商");
}

void AppContext::loadSettings() {
  const QString company = settings_.read(QStringLiteral("打印信息"), QStringLiteral("公司名"));
  printHeader_.company = company.isEmpty() ? defaultCompanyLine() : company;
  printHeader_.address = settings_.read(QStringLiteral("打印信息"), QStringLiteral("地址"));
  printHeader_.contact = settings_.read(QStringLiteral("打印信息"), QStringLiteral("联系方式"));
  registerColours = settings_.readSwitch(QStringLiteral("报表显示底色"), QStringLiteral("报表显示底色"));
  logColours = settings_.readSwitch(QStringLiteral("显示颜色"), QStringLiteral("显示颜色"));
}

ClearSnapshot AppContext::snapshotBeforeClear() {
  // With no backup routine set, the default ClearSnapshot has made true and an empty suffix, so
  // the clear goes on with nothing added to its log sentence.
  if (!makeClearSnapshot) return {};
  return makeClearSnapshot();
}
