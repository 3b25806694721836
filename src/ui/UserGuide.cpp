/*
 * Finds the user guide next to the executable and opens it, warning the user with the path when it
 * is absent or cannot be opened.
 */
#include "UserGuide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/Interaction.h"

QString userGuidePath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("使用说明.html"));
}

void openUserGuide(Interaction& interaction) {
  const QString path = QDir::toNativeSeparators(userGuidePath());
  // Existence is checked on the raw path; the native-separator form is only shown in messages.
  if (!QFileInfo::exists(userGuidePath())) {
    interaction.showMessage(QStringLiteral("没有找到使用说明：") + path + QStringLiteral("\r\n请重新安装本程序。"),
                            MessageIcon::Warning);
    return;
  }
  if (!interaction.openDocument(userGuidePath())) {
    interaction.showMessage(QStringLiteral("无法打开使用说明，请用浏览器打开：") + path, MessageIcon::Warning);
  }
}
