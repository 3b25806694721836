#pragma once

#include <QString>

class AppContext;

// The preferences of the settings window's page 基础设置: the three lines of the print header,
// the grid line styles of the register, the stock list and the log, and the two row-colouring
// switches. Every change goes to 配置.ini and into the program-wide values at once; there is no
// save step. A settings file that cannot be written is not reported: the change then lasts
// until the program ends.
namespace DisplaySettings {

// What the page shows when it opens.
struct Values {
  QString company;
  QString address;
  QString contact;
  int registerLines = 1;
  int stockLines = 1;
  int logLines = 1;
  bool registerColours = true;
  bool logColours = true;
};

// The print header as the program holds it, the stored line styles (1 when absent) and the
// stored switches (on when absent or "真"). The program-wide switches are set to the stored
// ones on the way.
Values load(AppContext& ctx);

enum class HeaderLine { Company, Address, Contact };
void setHeaderLine(AppContext& ctx, HeaderLine line, const QString& text);

// key: one of AppEvents' line keys (报表, 库存, 日记); style 0-3. Open grids of that kind take
// the style at once.
void setLineStyle(AppContext& ctx, const QString& key, int style);

void setRegisterColours(AppContext& ctx, bool on);
void setLogColours(AppContext& ctx, bool on);

}  // namespace DisplaySettings
