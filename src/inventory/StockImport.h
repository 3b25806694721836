#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "core/Interaction.h"

class AppContext;

// Stock import and its template. The import fills an empty 库存 from a CSV file of eight
// fields a line (物品名称,规格,型号,单位,数量,成本价,销售价,备注) after a header line; all rows
// of a file or none.

// The template: its header line and CR LF in 8-bit Chinese text (57 bytes).
QByteArray stockTemplateBytes();

// The question asked before an import, and its title.
QString importQuestion();
QString importQuestionTitle();

// Whether 库存 is empty, so that an import may run: a failure outcome with the message to show
// when it holds rows or cannot be read.
Outcome checkStockEmptyForImport(AppContext& ctx);

struct StockImportResult {
  bool ok = false;
  int rows = 0;             // rows stored
  QList<Message> messages;  // to show in order
};

// Imports the bytes of a CSV file into 库存 in one transaction and logs it. `yield` is called
// now and then during a long import (the window repaints there).
StockImportResult importStockCsv(AppContext& ctx, const QByteArray& bytes, const std::function<void()>& yield = {});
