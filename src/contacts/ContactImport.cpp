#include "contacts/ContactImport.h"

#include <QSet>

#include "core/AppContext.h"
#include "core/Csv.h"
#include "core/Database.h"
#include "core/GbkText.h"
#include "core/OperationLog.h"

namespace {

constexpr int kFields = 6;  // 所属分类, 姓名, 电话, 地址, 折扣, 备注

// The columns of the two layouts by their header names: the template's, and the one "导出表格"
// writes, which has 操作员 and 编号 as well (not read: the importing account is the 操作员 and
// the store numbers the rows).
const QStringList kTemplateNames{QStringLiteral("所属分类"), QStringLiteral("姓名"), QStringLiteral("电话"),
                                 QStringLiteral("地址"),     QStringLiteral("折扣"), QStringLiteral("备注")};
const QStringList kExportNames = kTemplateNames + QStringList{QStringLiteral("操作员"), QStringLiteral("编号")};

struct Layout {
  QList<int> columns;     // the field of the line for each of kTemplateNames
  bool exported = false;  // the program's own export: the apostrophe before a formula-like cell comes off
};

std::optional<Layout> layoutOf(const QStringList& header) {
  if (const std::optional<QList<int>> columns = csvColumnsByName(header, kTemplateNames))
    return Layout{*columns, false};
  if (const std::optional<QList<int>> columns = csvColumnsByName(header, kExportNames))
    return Layout{columns->first(kFields), true};
  return std::nullopt;
}

QStringList fieldsOf(const QStringList& line, const Layout& layout) {
  QStringList fields;
  fields.reserve(kFields);
  for (const int column : layout.columns)
    fields << (layout.exported ? csvUnescapeExportedCell(line.at(column)) : line.at(column));
  return fields;
}

const QString kFailed = QStringLiteral("导入失败，请修改正确后再继续");
const QString kInsertFailed = QStringLiteral("添加进数据库失败");

ContactImportResult failure(QList<Message> messages) {
  messages << Message{kFailed, QString(), MessageIcon::None};
  return ContactImportResult{false, 0, messages};
}

Message plain(const QString& text) {
  return Message{text, QString(), MessageIcon::None};
}

// A file that cannot be cut into lines of as many fields as its header: which line, and that
// nothing was stored.
Message parseErrorMessage(const CsvParseResult& parsed) {
  const QString line = QString::number(parsed.badLine);
  const int fields = parsed.records.isEmpty() ? kFields : int(parsed.records.first().fields.size());
  const QString text =
      parsed.error == CsvError::UnclosedQuote
          ? QStringLiteral("第") + line + QStringLiteral("行的引号没有闭合，请检查\r\n没有导入任何数据")
          : QStringLiteral("第") + line + QStringLiteral("行的字段少于") + QString::number(fields) +
                QStringLiteral("个，请检查\r\n没有导入任何数据");
  return Message{text, QString(), MessageIcon::Warning};
}

Message headerRefusal(int line) {
  return Message{QStringLiteral("第") + QString::number(line) +
                     QStringLiteral("行的表头不是通讯录导入文件的格式，请检查\r\n表头应为：") +
                     contactTemplateHeader() +
                     QStringLiteral("\r\n（也可以是本程序“导出表格”导出的文件的表头）\r\n没有导入任何数据"),
                 QString(), MessageIcon::Warning};
}

}  // namespace

QString contactTemplateHeader() {
  return QStringLiteral("所属分类（必须对应程序内部已有的分类）,姓名,电话,地址,折扣（供应商不用填折扣1-10）,备注");
}

QByteArray contactTemplateBytes() {
  return toGbk(contactTemplateHeader() + QStringLiteral("\r\n"));
}

QString contactImportDoneText(int contacts) {
  return QStringLiteral("导入通讯录完毕，共导入") + QString::number(contacts) + QStringLiteral("个联系人，请刷新");
}

QString withCsvSuffix(const QString& path) {
  return path.endsWith(QStringLiteral(".csv")) ? path : path + QStringLiteral(".csv");
}

ContactImportResult importContacts(AppContext& ctx, const ContactBook& book, const QByteArray& fileBytes,
                                   const ContactImportProgress& progress) {
  const CsvParseResult parsed = parseCsvBytesWithHeader(fileBytes, kFields);
  if (!parsed.ok) return ContactImportResult{false, 0, {parseErrorMessage(parsed)}};
  const int lines = int(parsed.records.size());
  if (lines == 0) return ContactImportResult{false, 0, {plain(QStringLiteral("数量为0，无法导入"))}};
  const std::optional<Layout> layout = layoutOf(parsed.records.first().fields);
  if (!layout) return ContactImportResult{false, 0, {headerRefusal(parsed.records.first().lineNumber)}};

  Database& db = ctx.db();
  const QString table = book.contactsTable();
  const bool customers = book.isCustomers();
  const QString account = ctx.user().account;

  Transaction tx(db);
  if (!tx.active()) return failure({plain(db.lastError())});
  // Compiled once and run for every line, with the line's texts bound as they are.
  Statement insert;
  insert.prepare(db, customers ? QStringLiteral("insert into %1(类型,用户名,电话,地址,折扣,备注,操作员) "
                                                "values(?1,?2,?3,?4,?5,?6,?7)")
                                     .arg(table)
                               : QStringLiteral("insert into %1(类型,用户名,电话,地址,备注,操作员) "
                                                "values(?1,?2,?3,?4,?5,?6)")
                                     .arg(table));
  // A name the book has is found through its name index; a name of an earlier line of the file
  // in the set of the file's names (the book need not be asked when it was empty at the start).
  Statement lookup;
  lookup.prepare(db, QStringLiteral("select 1 from %1 where 用户名=?1 limit 1").arg(table));
  Statement anyRow;
  anyRow.prepare(db, QStringLiteral("select 1 from %1 limit 1").arg(table));
  if (!insert.isPrepared() || !lookup.isPrepared() || !anyRow.isPrepared()) return failure({plain(kInsertFailed)});
  const Statement::Result first = anyRow.runTexts({});
  if (first == Statement::Result::Error) return failure({plain(kInsertFailed)});
  const bool bookHadRows = first == Statement::Result::Row;

  if (progress) progress(0, lines);
  const auto finish = [&](ContactImportResult result) {
    if (progress) progress(0, lines);
    return result;
  };
  QSet<QString> namesOfFile;
  namesOfFile.reserve(lines);
  for (int n = 1; n < lines; ++n) {
    if (progress) progress(n, lines);
    const QStringList f = fieldsOf(parsed.records[n].fields, *layout);
    const QString& name = f[1];
    bool exists = namesOfFile.contains(name);
    if (!exists && bookHadRows) {
      const Statement::Result found = lookup.runTexts({&name});
      if (found == Statement::Result::Error) return finish(failure({plain(kInsertFailed)}));
      exists = found == Statement::Result::Row;
    }
    if (exists) return finish(failure({plain(QStringLiteral("[%1]已存在，请修改再继续").arg(name))}));
    namesOfFile.insert(name);
    const Statement::Result rc = customers ? insert.runTexts({&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &account})
                                           : insert.runTexts({&f[0], &f[1], &f[2], &f[3], &f[5], &account});
    if (rc != Statement::Result::Done) return finish(failure({plain(kInsertFailed)}));
  }
  if (!tx.commit()) return finish(failure({plain(db.lastError())}));
  ctx.log().write(LogClass::Event, account + QStringLiteral("批量导入了") + book.caption() + QStringLiteral("。"));
  return finish(ContactImportResult{true, lines - 1, {plain(contactImportDoneText(lines - 1))}});
}
