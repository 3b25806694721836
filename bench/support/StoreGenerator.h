#pragma once

#include <QString>
#include <cstdint>

// Builds large stores for the benchmarks. The same seed and sizes give the same file, so a
// figure can be measured again on identical data.
struct StoreSize {
  qint64 items = 0;      // rows of 库存
  qint64 customers = 0;  // rows of 客户
  qint64 suppliers = 0;  // rows of 供应商
  qint64 logRows = 0;    // rows of 日记
  std::uint64_t seed = 20261213;
  qint64 sales = 0;      // rows of 销售, one a minute from 2024-01-01 on; every tenth on credit
  qint64 movements = 0;  // rows of 出入库记录, one sale of the generated items after another
};

// Creates DIR/data.db (replacing any old one) with the fifteen tables, the administrator
// "admin" (password "admin"), the two default categories and the rows asked for, written in
// large transactions. Returns false and says why in *error.
bool generateStore(const QString& dir, const StoreSize& size, QString* error);

// The order number of the n-th generated sale (0-based).
QString generatedSaleOrder(qint64 n);

// The name of the n-th generated item (0-based), so benchmarks can look items up.
QString generatedItemName(qint64 n);
// A CSV line of the stock import for the n-th item (fields 物品名称 .. 备注, no line break),
// with names that do not clash with the generated store's items.
QString generatedStockCsvLine(qint64 n, std::uint64_t seed = 7);
// A CSV line of the contact import for the n-th contact (类型,用户名,电话,地址,折扣,备注).
QString generatedContactCsvLine(qint64 n, std::uint64_t seed = 11);
