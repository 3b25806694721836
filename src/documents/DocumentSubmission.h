#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "core/Interaction.h"
#include "documents/DetailText.h"

class AppContext;
struct DocumentModeFacts;

// Storing a trade document: the checks before anything is written, then in one transaction the
// stock of every line, one 出入库记录 row per line and the document row with its detail text;
// after the commit the day's counter. The document window builds the draft from its controls;
// a benchmark or a test calls the same routine without any window.

enum class Payment { None, Paid, Credit };  // no choice yet, 现结款, 赊账

struct DocumentDraft {
  QString mode;  // the document mode text, "采购" ... "供应商换货"
  QString orderNumber;
  QString party;  // 编辑框客户
  // The lines of each grid of the mode in grid order (原 before 换), each with the eight cell
  // texts 物品名称, 规格, 型号, 单位, 数量, 单价, 总价, 备注. Lines without a name are left out
  // when the document is stored.
  QList<QList<DetailLine>> grids;
  QString total;   // 编辑框总金额 as shown
  QString actual;  // 编辑框实金额 as shown
  Payment payment = Payment::None;
  QString remark;
  QString operatorName;           // the account that issues the document
  bool alreadySubmitted = false;  // the window has stored this document before
};

struct SubmissionResult {
  bool stored = false;
  // What the user is to see, in order: the refusal, or the failures met while storing.
  QList<Message> messages;
  // The detail text as far as it was built (all of it when stored).
  QString detailText;
};

// The lines of a grid that carry an item name.
QList<DetailLine> namedLines(const QList<DetailLine>& lines);

// Checks and stores the draft. `pending` is called after each line is written, so the window
// can process waiting input while the transaction is open. A document whose row or lines fail
// leaves nothing stored; a stored one has advanced the day's counter of its kind once.
SubmissionResult submitDocument(AppContext& ctx, const DocumentDraft& draft, const std::function<void()>& pending = {});

// After a stored document: the stock warning check for each item of the mode's checked grid,
// calling `pending` after each item.
void checkStockWarnings(AppContext& ctx, const DocumentDraft& draft, const std::function<void()>& pending = {});

// After a stored document: asks "是否打印单据?" and writes the log row of the document whatever
// the answer. Returns true when the user wants the document printed.
bool askToPrintAndLog(AppContext& ctx, const DocumentDraft& draft);

inline const QString kPrintQuestion = QStringLiteral("是否打印单据?");
inline const QString kSubmitted = QStringLiteral("提交成功");
