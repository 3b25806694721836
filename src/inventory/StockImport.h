#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "core/Interaction.h"

class AppContext;

// Stock import and its template. The import fills an empty 库存 from a CSV file, all rows of a
// file or none. Two layouts are read, told apart by the header line:
// - the template's: 物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注;
// - the file "导出库存" writes: 物品名称,物品简称,物品规格,物品型号,单位,当前数量,成本价,销售价,备注,
//   where the apostrophe before a formula-like cell and the 元 after a price come off again and
//   the abbreviation is made afresh from the name.
// Columns are found by their header names (a remark in brackets after a name does not count).
// Lines above the header with fewer than eight fields (a title) are skipped. Quantities must be
// whole numbers and prices decimal numbers, empty or with 元 after them (stockPriceOf).

// The template's header line, and the template: that line and CR LF in 8-bit Chinese text
// (57 bytes).
QString stockTemplateHeader();
QByteArray stockTemplateBytes();

// The question asked before an import, and its title.
QString importQuestion();
QString importQuestionTitle();

// Whether 库存 is empty, so that an import may run: a failure outcome with the message to show
// when it holds rows or cannot be read.
Outcome checkStockEmptyForImport(AppContext& ctx);

// The closing message of an import that stored `rows` items.
QString stockImportDoneText(int rows);

struct StockImportResult {
  bool ok = false;
  int rows = 0;             // rows stored
  QList<Message> messages;  // to show in order
};

// Called with (0, total) before the first data line and (n, total) after the n-th is stored.
using StockImportProgress = std::function<void(int done, int total)>;

// Imports the bytes of a CSV file into 库存 in one transaction and logs it. A refused file names
// the line and what is wrong with it.
StockImportResult importStockCsv(AppContext& ctx, const QByteArray& bytes, const StockImportProgress& progress = {});
