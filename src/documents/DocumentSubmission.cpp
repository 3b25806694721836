/*
 * Stores a finished document in one transaction. submitDocument first runs the refusals that need
 * no store: unknown mode, resubmission, empty party, a line without a price, or no payment chosen.
 * A Submission then walks each grid's named lines. For each line it reads the stock, tests it
 * where the grid asks, updates 库存 and inserts an 出入库记录 row, building the 详情 text as it goes. Last
 * it inserts the document row. Any failure marks the submission failed, which rolls everything
 * back and only then writes the collected error logs. On success the daily sequence of the mode's
 * kind is advanced.
 */
#include "documents/DocumentSubmission.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/ItemAbbreviation.h"
#include "core/NumberText.h"
#include "core/UnixTime.h"
#include "documents/DocumentMode.h"
#include "inventory/StockWarning.h"

namespace {

const QString kStockQuery = QStringLiteral("select 数量 from 库存 where 物品名称=?1");
const QString kStockUpdate = QStringLiteral("update 库存 set 数量=?1 where 物品名称=?2");
const QString kStockAndCostUpdate = QStringLiteral("update 库存 set 数量=?1,成本价=?2 where 物品名称=?3");
const QString kMovementInsert = QStringLiteral(
    "insert into 出入库记录(物品名称,简称,规格,型号,单位,单价,数量,日期) values(?1,?2,?3,?4,?5,?6,?7,?8)");

// Positions within DetailLine::fields, in the order 物品名称, 规格, 型号, 单位, 数量, 单价, 总价, 备注.
enum Field { Name = 0, Size, Model, Unit, Quantity, Price, LineTotal, Remark };

// The statement that stores the document row of a mode; the table and column names come from the
// mode's facts, every value is bound.
QString documentRowStatement(const DocumentModeFacts& m) {
  // For a customer return the columns are 订单号, 类型, 退货人, 详情, 总金额, 实退, 是否结款, 备注, 日期, 操作员, with
  // placeholders ?1 to ?10. A purchase has no 类型, so it has nine. storeDocumentRow binds its
  // values in this same order.
  QStringList columns{QStringLiteral("订单号")};
  if (!m.typeText.isEmpty()) columns << QStringLiteral("类型");
  columns << m.partyColumn << QStringLiteral("详情") << m.totalColumn << m.actualColumn << QStringLiteral("是否结款")
          << QStringLiteral("备注") << QStringLiteral("日期") << QStringLiteral("操作员");
  QStringList places;
  for (int i = 1; i <= columns.size(); ++i) places << QStringLiteral("?%1").arg(i);
  return QStringLiteral("insert into %1(%2) values(%3)")
      .arg(m.documentTable, columns.join(QLatin1Char(',')), places.join(QLatin1Char(',')));
}

// One submission under way: the transaction's statements, the failures met and the detail text.
class Submission {
 public:
  // mode_ and pending_ are kept by reference, so the facts and the callback must outlive the
  // Submission. In submitDocument the mode comes from the static table and the callback is the
  // caller's parameter.
  Submission(AppContext& ctx, const DocumentModeFacts& mode, const std::function<void()>& pending)
      : ctx_(ctx), db_(ctx.db()), mode_(mode), pending_(pending) {}

  SubmissionResult store(const DocumentDraft& draft) {
    Transaction transaction(db_);
    if (!transaction.active()) return failedToSave();
    for (qsizetype g = 0; g < mode_.grids.size(); ++g) {
      // The marker is appended before the second grid's lines, so the 详情 of an exchange separates
      // 原 from 换 even when 换 stores nothing.
      if (g > 0) result_.detailText += exchangeMarkerLine();
      // After a failure the lines of the other grid are still tried while the transaction is
      // open, so each grid reports its own first failure; nothing of it is kept.
      if (!db_.inTransaction()) break;
      storeLines(mode_.grids[g], namedLines(draft.grids.value(g)));
    }
    // The document row is inserted only when every line succeeded, so its 详情 holds exactly the
    // lines that were stored.
    if (!failed_ && db_.inTransaction()) storeDocumentRow(draft);
    if (failed_) {
      transaction.rollback();
      writeErrorLogs();
      return result_;
    }
    if (!transaction.commit()) {
      transaction.rollback();
      return failedToSave();
    }
    result_.stored = true;
    // Reached only after a successful commit; every failed path has returned before this.
    AdvanceDailySequence(ctx_.settings(), ctx_.clock(), mode_.kind);
    return result_;
  }

  SubmissionResult refuse(const QString& text) {
    result_.messages << Message{text, {}, MessageIcon::None};
    return result_;
  }

 private:
  SubmissionResult failedToSave() {
    result_.messages << Message{QStringLiteral("保存事务失败，出单失败"), db_.lastError(), MessageIcon::None};
    return result_;
  }

  void fail(const Message& message) {
    result_.messages << message;
    failed_ = true;
  }

  // The stock of an item as 库存 holds it (0 for an item it does not hold); false when the
  // query cannot run.
  bool readStock(const QString& name, qint64* stock) {
    // An item that 库存 does not hold reads as stock 0. When next() finds no row, whether the query
    // ran is judged by error() being empty. This query is prepared anew for each line, unlike the
    // update and the insert.
    Statement query;
    if (!query.prepare(db_, kStockQuery, {name})) return false;
    *stock = 0;
    if (query.next()) {
      *stock = integerOfText(QString::fromUtf8(query.utf8(1)));
      return true;
    }
    return query.error().isEmpty();
  }

  // The lines of one grid, in order, until the first failure.
  void storeLines(const LineGridFacts& grid, const QList<DetailLine>& lines) {
    for (const DetailLine& line : lines) {
      const QString& name = line.fields[Name];
      const qint64 quantity = integerOfText(line.fields[Quantity]);
      qint64 stock = 0;
      if (!readStock(name, &stock)) {
        fail(Message{grid.queryFailure, {}, MessageIcon::None});
        return;
      }
      // With a stock of 3 and a line of 5, a grid that tests on submit refuses the line. Grids
      // that do not test simply write stock + moved.
      if (grid.testStockOnSubmit && stock < quantity) {
        fail(Message{QStringLiteral("物品【%1】库存不足，无法出库").arg(name), QStringLiteral("库存不足"),
                     MessageIcon::None});
        return;
      }
      // moved is signed: a sale line of 4 against a stock of 10 writes 6 and records -4 in 出入库记录.
      const qint64 moved = grid.stockSign * quantity;
      // The update is prepared once per Submission and reused for every line of every grid. For a
      // purchase it also writes the line's 单价 into 成本价.
      if (!update_.isPrepared() && !update_.prepare(db_, mode_.purchaseCost ? kStockAndCostUpdate : kStockUpdate)) {
        fail(Message{update_.error(), grid.updateFailureTitle, MessageIcon::None});
        return;
      }
      const Statement::Result updated = mode_.purchaseCost ? update_.run({stock + moved, line.fields[Price], name})
                                                           : update_.run({stock + moved, name});
      if (updated == Statement::Result::Error) {
        fail(Message{update_.error(), grid.updateFailureTitle, MessageIcon::None});
        return;
      }
      // The line enters 详情 once its stock is updated, before its movement row is inserted.
      // pending_, when set, is called once per updated line.
      result_.detailText += detailLineText(line);
      if (pending_) pending_();
      if (!movement_.isPrepared() && !movement_.prepare(db_, kMovementInsert)) {
        fail(Message{movement_.error(), grid.movementFailureTitle, MessageIcon::None});
        return;
      }
      const Statement::Result inserted =
          movement_.run({name, ItemAbbreviation(name), line.fields[Size], line.fields[Model], line.fields[Unit],
                         line.fields[Price], moved, UnixTime::currentStamp(ctx_.clock())});
      if (inserted == Statement::Result::Error) {
        fail(Message{movement_.error(), grid.movementFailureTitle, MessageIcon::None});
        // Of the modes built in DocumentMode, only customer returns have a movement prefix, so
        // only they queue the failed insert for the error log.
        if (!mode_.movementErrorLogPrefix.isEmpty()) errorLogs_ << mode_.movementErrorLogPrefix + kMovementInsert;
        return;
      }
    }
  }

  void storeDocumentRow(const DocumentDraft& draft) {
    // The values follow the column order of documentRowStatement. 是否结款 is "赊账" for credit and
    // "已结款" for any other payment; Payment::None never gets here, because submitDocument refuses
    // it first.
    QVariantList values{draft.orderNumber};
    if (!mode_.typeText.isEmpty()) values << mode_.typeText;
    values << draft.party << result_.detailText << draft.total << draft.actual
           << (draft.payment == Payment::Credit ? QStringLiteral("赊账") : QStringLiteral("已结款")) << draft.remark
           << UnixTime::currentStamp(ctx_.clock()) << draft.operatorName;
    const QString sql = documentRowStatement(mode_);
    if (db_.execute(sql, values)) return;
    fail(Message{db_.lastError(), mode_.rowFailure.title, MessageIcon::None});
    if (!mode_.rowFailure.errorLogPrefix.isEmpty()) errorLogs_ << mode_.rowFailure.errorLogPrefix + sql;
  }

  // The error rows of the log are written after the rollback, so that they are kept.
  void writeErrorLogs() {
    for (const QString& sentence : errorLogs_) ctx_.log().write(LogClass::Error, sentence);
  }

  AppContext& ctx_;
  Database& db_;
  const DocumentModeFacts& mode_;
  const std::function<void()>& pending_;
  Statement movement_;
  Statement update_;
  SubmissionResult result_;
  QStringList errorLogs_;
  bool failed_ = false;
};

}  // namespace

// Lines with an empty 物品名称 are dropped, so blank grid rows are neither stored, priced, nor checked
// for stock warnings.
QList<DetailLine> namedLines(const QList<DetailLine>& lines) {
  QList<DetailLine> named;
  named.reserve(lines.size());
  for (const DetailLine& line : lines)
    if (!line.name().isEmpty()) named.append(line);
  return named;
}

// The checks run in a fixed order, and the first failing one decides the result. Only an unknown
// mode gets a Warning icon.
SubmissionResult submitDocument(AppContext& ctx, const DocumentDraft& draft, const std::function<void()>& pending) {
  const DocumentModeFacts* mode = documentModeFacts(draft.mode);
  if (!mode) return SubmissionResult{false, {Message{QStringLiteral("单据类型无效"), {}, MessageIcon::Warning}}, {}};
  Submission submission(ctx, *mode, pending);
  if (draft.alreadySubmitted) return submission.refuse(QStringLiteral("该订单已提交过了，请不要重复提交"));
  if (draft.party.isEmpty()) return submission.refuse(QStringLiteral("姓名不能为空，请检查"));

  // Each grid reports its first line without a price.
  SubmissionResult refused;
  // Unlike the other refusals, this check can produce one message per grid: an exchange with a
  // priceless line in both grids gets two messages.
  for (qsizetype g = 0; g < mode->grids.size(); ++g) {
    for (const DetailLine& line : namedLines(draft.grids.value(g))) {
      if (line.fields[Price].isEmpty()) {
        refused.messages << Message{line.name() + QStringLiteral("的单价不能为空"), {}, MessageIcon::None};
        break;
      }
    }
  }
  if (!refused.messages.isEmpty()) return refused;
  if (draft.payment == Payment::None) return submission.refuse(QStringLiteral("请选择结款方式"));
  return submission.store(draft);
}

void checkStockWarnings(AppContext& ctx, const DocumentDraft& draft, const std::function<void()>& pending) {
  const DocumentModeFacts* mode = documentModeFacts(draft.mode);
  if (!mode) return;
  // Only the grid at warningGrid is checked: grid 0 for most modes, and the 换 grid for a supplier
  // exchange.
  for (const DetailLine& line : namedLines(draft.grids.value(mode->warningGrid))) {
    StockWarningCheck(ctx, line.name());
    if (pending) pending();
  }
}

bool askToPrintAndLog(AppContext& ctx, const DocumentDraft& draft) {
  const DocumentModeFacts* mode = documentModeFacts(draft.mode);
  // The question is asked before logging, and the event is logged whatever the answer, but only
  // when the mode text is known.
  const bool print = ctx.interaction().askYesNo(kPrintQuestion);
  if (mode) ctx.log().write(LogClass::Event, ctx.user().account + mode->logSentence + draft.orderNumber);
  return print;
}
