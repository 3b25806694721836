/*
 * Keeps the 基础设置 preferences in two places at once: the program-wide values held by the AppContext
 * and the settings file. load reads both kinds and copies the stored colour switches into the
 * context. Each setter changes the context's value and writes the same value to the file in one
 * call. Only a line-style change is also announced through the context's events.
 */
#include "admin/DisplaySettings.h"

#include "core/AppContext.h"

namespace {

const QString kHeaderSection = QStringLiteral("打印信息");
const QString kLinesSection = QStringLiteral("线条");
// Each colour switch uses one string as both its section and its key, as the reads in load and the
// writes in the setters show.
const QString kRegisterColours = QStringLiteral("报表显示底色");
const QString kLogColours = QStringLiteral("显示颜色");

}  // namespace

namespace DisplaySettings {

Values load(AppContext& ctx) {
  Settings& s = ctx.settings();
  Values v;
  v.company = ctx.printHeader().company;
  v.address = ctx.printHeader().address;
  v.contact = ctx.printHeader().contact;
  v.registerLines = s.readLineStyle(kLinesSection, AppEvents::kRegisterLines);
  v.stockLines = s.readLineStyle(kLinesSection, AppEvents::kStockLines);
  v.logLines = s.readLineStyle(kLinesSection, AppEvents::kLogLines);
  v.registerColours = s.readSwitch(kRegisterColours, kRegisterColours);
  v.logColours = s.readSwitch(kLogColours, kLogColours);
  // The context takes the stored switches here, so opening the page brings the program-wide values
  // in line with the file.
  ctx.registerColours = v.registerColours;
  ctx.logColours = v.logColours;
  return v;
}

void setHeaderLine(AppContext& ctx, HeaderLine line, const QString& text) {
  PrintHeader& header = ctx.printHeader();
  switch (line) {
    case HeaderLine::Company:
      header.company = text;
      ctx.settings().write(kHeaderSection, QStringLiteral("公司名"), text);
      break;
    case HeaderLine::Address:
      header.address = text;
      ctx.settings().write(kHeaderSection, QStringLiteral("地址"), text);
      break;
    case HeaderLine::Contact:
      header.contact = text;
      ctx.settings().write(kHeaderSection, QStringLiteral("联系方式"), text);
      break;
  }
}

void setLineStyle(AppContext& ctx, const QString& key, int style) {
  ctx.settings().write(kLinesSection, key, QString::number(style));
  // The style is the combo position handed in unchanged, so the signal carries the same number
  // that was just written.
  emit ctx.events().lineStyleChanged(key, style);
}

void setRegisterColours(AppContext& ctx, bool on) {
  ctx.registerColours = on;
  ctx.settings().write(kRegisterColours, kRegisterColours, Settings::switchText(on));
}

void setLogColours(AppContext& ctx, bool on) {
  ctx.logColours = on;
  ctx.settings().write(kLogColours, kLogColours, Settings::switchText(on));
}

}  // namespace DisplaySettings
