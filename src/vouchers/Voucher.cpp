/*
 * Holds the table of the two voucher kinds, numbers new vouchers, checks the typed amount and
 * stores a submitted voucher. submitVoucher validates before touching the database, inserts one 开单
 * row, and only after a successful insert advances the day's sequence and writes the event log.
 */
#include "vouchers/Voucher.h"

#include <QVariant>
#include <array>

#include "core/AppContext.h"
#include "core/UnixTime.h"
#include "inventory/StockQuery.h"

namespace {

// Field order follows VoucherKind: mode, document kind, title, counterpart caption, stored type,
// payment flag. The table has static storage, so the pointers voucherKind returns stay valid.
const std::array<VoucherKind, 2> kVoucherKinds{{
    {QStringLiteral("收款"), DocumentKind::Receipt, QStringLiteral("开 收 款 单"), QStringLiteral("收款人"),
     QStringLiteral("收款单"), false},
    {QStringLiteral("付款"), DocumentKind::Payment, QStringLiteral("开 付 款 单"), QStringLiteral("付款人"),
     QStringLiteral("付款单"), true},
}};

}  // namespace

const VoucherKind* voucherKind(const QString& mode) {
  for (const VoucherKind& k : kVoucherKinds) {
    if (k.mode == mode) return &k;
  }
  return nullptr;
}

QString composeVoucherNumber(AppContext& ctx, const VoucherKind& kind) {
  return composeOrderNumber(kind.kind, UnixTime::currentStamp(ctx.clock()),
                            NextDailySequence(ctx.settings(), ctx.clock(), kind.kind, ctx.db()));
}

// Once isDecimalNumber accepts the text, at most two digits may follow the point: "12.5" has one
// and passes, "12.345" has three and fails, "100" has no point and passes.
bool isVoucherAmount(const QString& text) {
  if (!isDecimalNumber(text)) return false;
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  return point < 0 || text.size() - point - 1 <= 2;
}

Outcome submitVoucher(AppContext& ctx, const VoucherKind& kind, const VoucherDraft& draft) {
  if (draft.counterpart.isEmpty()) return Outcome::failure(QStringLiteral("用户名不能为空"));
  if (draft.amount.isEmpty()) return Outcome::failure(QStringLiteral("金额不能为空"));
  if (!isVoucherAmount(draft.amount)) return Outcome::failure(kAmountRefusal, MessageIcon::Warning);

  const QString account = ctx.user().account;
  const QString word = kind.payment ? QStringLiteral("付款单") : QStringLiteral("收款单");
  const bool stored = ctx.db().execute(
      QStringLiteral("insert into 开单(订单号,类型,对象,金额,备注,日期,操作员) values(?1,?2,?3,?4,?5,?6,?7)"),
      {draft.number, kind.type, draft.counterpart, draft.amount, draft.remark, UnixTime::currentStamp(ctx.clock()),
       account});
  if (!stored) {
    ctx.log().write(LogClass::Error,
                    account + QStringLiteral("创建") + word + QStringLiteral("失败，原因：") + ctx.db().lastError());
    return Outcome::failure(QStringLiteral("提交失败"));
  }
  // Reached only after the row is stored; every refusal and the failed insert return earlier,
  // leaving the sequence untouched.
  AdvanceDailySequence(ctx.settings(), ctx.clock(), kind.kind);
  ctx.log().write(LogClass::Event,
                  account + QStringLiteral("创建了") + word + QStringLiteral("。订单号为：") + draft.number);
  return Outcome::success(QStringLiteral("提交成功"));
}
