#include "contacts/ContactImport.h"

#include <QSet>

#include "core/AppContext.h"
#include "core/Csv.h"
#include "core/Database.h"
#include "core/GbkText.h"
#include "core/OperationLog.h"

namespace {

constexpr int kFields = 6;  // 所属分类, 姓名, 电话, 地址, 折扣, 备注
// Lines looked up and inserted per statement: few statements for a large file, and well
// below the engine's limit of bound values per statement.
constexpr int kChunk = 100;

const QString kFailed = QStringLiteral("导入失败，请修改正确后再继续");

QString placeholders(int rows, int perRow) {
  QString one = QStringLiteral("(?");
  for (int i = 1; i < perRow; ++i) one += QStringLiteral(",?");
  one += QLatin1Char(')');
  QStringList all;
  all.reserve(rows);
  for (int i = 0; i < rows; ++i) all << one;
  return all.join(QLatin1Char(','));
}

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
  const int perRow = customers ? 7 : 6;
  const QString insertHead =
      customers ? QStringLiteral("insert into %1(类型,用户名,电话,地址,折扣,备注,操作员) values ").arg(table)
                : QStringLiteral("insert into %1(类型,用户名,电话,地址,备注,操作员) values ").arg(table);
  const QString fullInsert = insertHead + placeholders(kChunk, perRow);
  const QString lookupHead = QStringLiteral("select 用户名 from %1 where 用户名 in ").arg(table);
  const QString fullLookup = lookupHead + placeholders(kChunk, 1);
  const QString account = ctx.user().account;

  Transaction tx(db);
  if (!tx.active()) return failure({plain(db.lastError())});
  if (progress) progress(0, lines);
  const auto finish = [&](ContactImportResult result) {
    if (progress) progress(0, lines);
    return result;
  };

  QSet<QString> namesOfFile;
  namesOfFile.reserve(lines);
  int stored = 0;
  for (int first = 1; first < lines; first += kChunk) {
    const int count = qMin(kChunk, lines - first);
    // The names of this chunk that the book has already: one look-up through the name index.
    QVariantList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) names << parsed.records[first + i].fields[1];
    QSet<QString> inBook;
    RecordSet found;
    if (!found.prepare(count == kChunk ? fullLookup : lookupHead + placeholders(count, 1), db, names))
      return finish(failure({plain(QStringLiteral("添加进数据库失败"))}));
    while (found.step()) inBook.insert(found.text(1));
    found.close();

    QVariantList values;
    values.reserve(count * perRow);
    for (int i = 0; i < count; ++i) {
      const QStringList& f = parsed.records[first + i].fields;
      if (progress) progress(first + i, lines);
      if (inBook.contains(f[1]) || namesOfFile.contains(f[1]))
        return finish(failure({plain(QStringLiteral("[%1]已存在，请修改再继续").arg(f[1]))}));
      namesOfFile.insert(f[1]);
      values << f[0] << f[1] << f[2] << f[3];
      if (customers) values << f[4];
      values << f[5] << account;
    }
    if (!db.execute(count == kChunk ? fullInsert : insertHead + placeholders(count, perRow), values))
      return finish(failure({plain(QStringLiteral("添加进数据库失败"))}));
    stored += count;
  }
  if (!tx.commit()) return finish(failure({plain(db.lastError())}));
  ctx.log().write(LogClass::Event, account + QStringLiteral("批量导入了") + book.caption() + QStringLiteral("。"));
  return finish(ContactImportResult{true, stored, {plain(QStringLiteral("导入通讯录完毕，请刷新"))}});
}
