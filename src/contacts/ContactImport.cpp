#include "contacts/ContactImport.h"

#include <sqlite3.h>

#include <QSet>

#include "core/AppContext.h"
#include "core/Csv.h"
#include "core/Database.h"
#include "core/GbkText.h"
#include "core/OperationLog.h"

namespace {

constexpr int kFields = 6;  // 所属分类, 姓名, 电话, 地址, 折扣, 备注

const QString kFailed = QStringLiteral("导入失败，请修改正确后再继续");
const QString kInsertFailed = QStringLiteral("添加进数据库失败");

// A statement compiled once and run for every line of the file, with the line's texts bound as
// they are (no conversion of every value into a QVariant and UTF-8 bytes on the way).
class LineStatement {
 public:
  LineStatement(Database& db, const QString& sql) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~LineStatement() { sqlite3_finalize(stmt_); }
  LineStatement(const LineStatement&) = delete;
  LineStatement& operator=(const LineStatement&) = delete;

  bool ready() const { return stmt_ != nullptr; }
  // Runs with the texts bound as ?1, ?2, ... (an empty text is stored as "", not NULL); the
  // engine's result: SQLITE_ROW, SQLITE_DONE or an error.
  int run(std::initializer_list<const QString*> texts) {
    sqlite3_reset(stmt_);
    int position = 1;
    for (const QString* t : texts) {
      const int rc = t->isEmpty() ? sqlite3_bind_text(stmt_, position, "", 0, SQLITE_STATIC)
                                  : sqlite3_bind_text16(stmt_, position, t->utf16(), int(t->size() * 2), SQLITE_STATIC);
      if (rc != SQLITE_OK) return rc;
      ++position;
    }
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);  // the texts are bound without a copy: nothing may point at them later
    return rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

ContactImportResult failure(QList<Message> messages) {
  messages << Message{kFailed, QString(), MessageIcon::None};
  return ContactImportResult{false, 0, messages};
}

Message plain(const QString& text) {
  return Message{text, QString(), MessageIcon::None};
}

// A file that cannot be cut into lines of six fields: which line, and that nothing was stored.
Message parseErrorMessage(const CsvParseResult& parsed) {
  const QString line = QString::number(parsed.badLine);
  const QString text =
      parsed.error == CsvError::UnclosedQuote
          ? QStringLiteral("第") + line + QStringLiteral("行的引号没有闭合，请检查\r\n没有导入任何数据")
          : QStringLiteral("第") + line + QStringLiteral("行的字段少于6个，请检查\r\n没有导入任何数据");
  return Message{text, QString(), MessageIcon::Warning};
}

}  // namespace

QString contactTemplateHeader() {
  return QStringLiteral("所属分类（必须对应程序内部已有的分类）,姓名,电话,地址,折扣（供应商不用填折扣1-10）,备注");
}

QByteArray contactTemplateBytes() {
  return toGbk(contactTemplateHeader() + QStringLiteral("\r\n"));
}

QString withCsvSuffix(const QString& path) {
  return path.endsWith(QStringLiteral(".csv")) ? path : path + QStringLiteral(".csv");
}

ContactImportResult importContacts(AppContext& ctx, const ContactBook& book, const QByteArray& fileBytes,
                                   const ContactImportProgress& progress) {
  const CsvParseResult parsed = parseCsvBytes(fileBytes, kFields);
  if (!parsed.ok) return ContactImportResult{false, 0, {parseErrorMessage(parsed)}};
  const int lines = int(parsed.records.size());
  if (lines == 0) return ContactImportResult{false, 0, {plain(QStringLiteral("数量为0，无法导入"))}};

  Database& db = ctx.db();
  const QString table = book.contactsTable();
  const bool customers = book.isCustomers();
  const QString account = ctx.user().account;

  Transaction tx(db);
  if (!tx.active()) return failure({plain(db.lastError())});
  LineStatement insert(db, customers ? QStringLiteral("insert into %1(类型,用户名,电话,地址,折扣,备注,操作员) "
                                                      "values(?1,?2,?3,?4,?5,?6,?7)")
                                           .arg(table)
                                     : QStringLiteral("insert into %1(类型,用户名,电话,地址,备注,操作员) "
                                                      "values(?1,?2,?3,?4,?5,?6)")
                                           .arg(table));
  // A name the book has is found through its name index; a name of an earlier line of the file
  // in the set of the file's names (the book need not be asked when it was empty at the start).
  LineStatement lookup(db, QStringLiteral("select 1 from %1 where 用户名=?1 limit 1").arg(table));
  LineStatement anyRow(db, QStringLiteral("select 1 from %1 limit 1").arg(table));
  if (!insert.ready() || !lookup.ready() || !anyRow.ready()) return failure({plain(kInsertFailed)});
  const int first = anyRow.run({});
  if (first != SQLITE_ROW && first != SQLITE_DONE) return failure({plain(kInsertFailed)});
  const bool bookHadRows = first == SQLITE_ROW;

  if (progress) progress(0, lines);
  const auto finish = [&](ContactImportResult result) {
    if (progress) progress(0, lines);
    return result;
  };
  QSet<QString> namesOfFile;
  namesOfFile.reserve(lines);
  for (int n = 1; n < lines; ++n) {
    if (progress) progress(n, lines);
    const QStringList& f = parsed.records[n].fields;
    const QString& name = f[1];
    bool exists = namesOfFile.contains(name);
    if (!exists && bookHadRows) {
      const int found = lookup.run({&name});
      if (found != SQLITE_ROW && found != SQLITE_DONE) return finish(failure({plain(kInsertFailed)}));
      exists = found == SQLITE_ROW;
    }
    if (exists) return finish(failure({plain(QStringLiteral("[%1]已存在，请修改再继续").arg(name))}));
    namesOfFile.insert(name);
    const int rc = customers ? insert.run({&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &account})
                             : insert.run({&f[0], &f[1], &f[2], &f[3], &f[5], &account});
    if (rc != SQLITE_DONE) return finish(failure({plain(kInsertFailed)}));
  }
  if (!tx.commit()) return finish(failure({plain(db.lastError())}));
  ctx.log().write(LogClass::Event, account + QStringLiteral("批量导入了") + book.caption() + QStringLiteral("。"));
  return finish(ContactImportResult{true, lines - 1, {plain(QStringLiteral("导入通讯录完毕，请刷新"))}});
}
