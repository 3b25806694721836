#pragma once

#include <QString>

class Database;

// Rows for the report benchmarks, added to a generated store by SQL alone (a recursive count
// feeds each insert), so that millions of rows take seconds. The same counts give the same rows.
namespace benchrows {

// The stamp of the first generated row; rows follow every few seconds from there.
constexpr qint64 kFirstStamp = 1704067200;  // 2024-01-01 08:00:00 on the program's clock

// `count` documents and vouchers spread over 采购, 销售, 退货 (both kinds), 换货 (both kinds)
// and 开单 (both kinds), with amounts of two decimals (some negative, some not numbers) and
// settlement states 赊账, 已结款, other texts and NULL; one row every 30 seconds.
bool addDocuments(Database& db, qint64 count, QString* error);
// `count` rows of 出入库记录 over `items` item names, quantities from -5 to 15, several units a
// name; one row every 6 seconds.
bool addMovements(Database& db, qint64 count, qint64 items, QString* error);

}  // namespace benchrows
