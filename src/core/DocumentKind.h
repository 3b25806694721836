#pragma once

#include <QString>

class Settings;
class Clock;
class Database;

// The eight kinds of numbered documents, numbered 1-8.
enum class DocumentKind {
  Purchase = 1,          // 采购, CG
  Sale = 2,              // 销售, XS
  CustomerReturn = 3,    // 客户退货, KFTF
  CustomerExchange = 4,  // 客户换货, KFHH
  SupplierReturn = 5,    // 供应商退货, GYSTF
  SupplierExchange = 6,  // 供应商换货, GYSHH
  Receipt = 7,           // 收款单, SK
  Payment = 8,           // 付款单, FK
};

QString documentKindName(DocumentKind kind);    // "采购" ... "付款单" (also the counter key)
QString documentKindPrefix(DocumentKind kind);  // "CG" ... "FK"
bool documentKindFromName(const QString& name, DocumentKind* kind);

// Daily sequence numbers kept in the settings file: [当天] 当天 holds the day of the month
// when the counters were last restarted, [次数] <kind> the last number given today.
// Next reads only (shown when a window opens); Advance is called once after the document was
// stored. When Advance meets a new day it writes the day and restarts every kind's counter,
// so that the number another kind shows later that day starts at 1 as well.
QString NextDailySequence(const Settings& settings, const Clock& clock, DocumentKind kind);
// The sequence for a window that opens, as above, but never one that a document of the kind
// stored today already carries: when the program was ended between storing a document and
// advancing the counter, the counter is behind the stored documents, and the sequence after the
// highest stored today is given instead. Today's stored numbers are read through the index on
// 订单号 (a range of today's stamps); when they cannot be read the counter alone decides.
QString NextDailySequence(const Settings& settings, const Clock& clock, DocumentKind kind, Database& db);
// The table that stores the documents of a kind: 采购, 销售, 退货, 换货 or 开单.
QString documentKindTable(DocumentKind kind);
// Advance holds the settings file locked from its read to its write, so two programs on one
// folder never give out the same number; false (with the Chinese reason in *error) when the
// file could not be written.
bool AdvanceDailySequence(const Settings& settings, const Clock& clock, DocumentKind kind, QString* error = nullptr);

// Prefix + ten-digit stamp of the opening moment + the day's sequence.
QString composeOrderNumber(DocumentKind kind, qint64 openingStamp, const QString& sequence);
