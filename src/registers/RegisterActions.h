#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "core/Interaction.h"
#include "registers/RegisterKind.h"
#include "registers/RegisterQuery.h"

class AppContext;

// The refusal of the export and clear actions of a register.
inline const QString kRegisterRefusalText = QStringLiteral("你没权限操作，请联系管理员获得更高权限");

// Whether the current account may export the register: the kind's export right; the voucher
// register needs none.
bool mayExportRegister(AppContext& ctx, const RegisterKindInfo& info);
// Whether the current account may clear the register: the kind's clear right; the voucher
// register has no right of its own and is cleared by level 管理员 only.
bool mayClearRegister(AppContext& ctx, const RegisterKindInfo& info);

// The question asked before a register is cleared: "是否清空【<kind>】表全部内容？".
Message clearRegisterQuestion(const RegisterKindInfo& info);

// Deletes every row of the kind's table, once the user has answered 是: the automatic backup
// first (nothing is deleted without it), then the delete and its log row. The outcome carries
// the message to show.
Outcome clearRegister(AppContext& ctx, const RegisterKindInfo& info);

// Writes every row of a search into a CSV file at `path`, in the form of the grid export: the
// header row first, grid columns 1 .. last, each cell quoted, 8-bit Chinese text, CR LF line
// ends; 日期 as the register shows it. Without a search (nothing listed yet) the file holds the
// header row alone. `progress` is told the rows written and the rows expected every few thousand
// rows. The old file stays as it was when anything fails. Returns the rows written under the
// header, or nothing on failure.
std::optional<qint64> exportRegisterRows(Database& db, const RegisterKindInfo& info,
                                         const std::optional<RegisterStatement>& search, qint64 expectedRows,
                                         const QString& path,
                                         const std::function<void(qint64 done, qint64 total)>& progress = {});
