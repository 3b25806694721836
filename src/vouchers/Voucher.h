#pragma once

#include <QString>

#include "core/DocumentKind.h"
#include "core/Interaction.h"

class AppContext;

// The two kinds of voucher: a receipt (收款单, money received) and a payment (付款单, money paid).
struct VoucherKind {
  QString mode;              // "收款" or "付款"
  DocumentKind kind;         // the kind whose daily sequence numbers the vouchers
  QString titleLabel;        // "开 收 款 单" / "开 付 款 单"
  QString counterpartLabel;  // "收款人" / "付款人"
  QString type;              // 类型 of the stored row and the form's title: "收款单" / "付款单"
  bool payment = false;
};

// The facts of a mode; nothing for a text that is neither "收款" nor "付款".
const VoucherKind* voucherKind(const QString& mode);

// The number of the next voucher of the kind: its prefix, the current ten-digit stamp and the
// day's next sequence number, without separators (SK17340000001).
QString composeVoucherNumber(AppContext& ctx, const VoucherKind& kind);

// An amount of money as a voucher takes it: an optional sign, digits and at most two decimals.
bool isVoucherAmount(const QString& text);

struct VoucherDraft {
  QString number;
  QString counterpart;
  QString amount;
  QString remark;
};

// Stores the voucher as one 开单 row, then advances the day's sequence and writes the log row.
// Refused before anything is stored: an empty counterpart ("用户名不能为空"), an empty amount
// ("金额不能为空"), an amount that is not money (kAmountRefusal). A failed insert is logged with
// the engine's message and answered "提交失败". Success is answered "提交成功".
Outcome submitVoucher(AppContext& ctx, const VoucherKind& kind, const VoucherDraft& draft);

inline const QString kAmountRefusal = QStringLiteral("金额只能是数字，最多两位小数，例如 100 或 12.5");
