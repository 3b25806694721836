#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "contacts/ContactBook.h"
#include "core/Interaction.h"

class AppContext;

// The header line of the contact import file, which the empty template holds.
QString contactTemplateHeader();
// The empty template: the header line and CR LF, as GBK text (89 bytes). The same for both
// books.
QByteArray contactTemplateBytes();

// The closing message of an import that stored `contacts` rows.
QString contactImportDoneText(int contacts);

// A file name with ".csv" appended unless it ends with ".csv" already.
QString withCsvSuffix(const QString& path);

struct ContactImportResult {
  bool ok = false;
  int imported = 0;         // contacts stored
  QList<Message> messages;  // in the order they are shown
};

// Called with (0, lines) before the first data line, (n, lines) after the n-th, and (0, lines)
// at the end; lines counts the header too.
using ContactImportProgress = std::function<void(int position, int lines)>;

// Adds the contacts of an import file to the book, all or nothing, in one transaction. The
// header line tells the layout: the template's (所属分类, 姓名, 电话, 地址, 折扣, 备注) or the one
// "导出表格" writes (the same and 操作员, 编号, which are not read; the apostrophe before a
// formula-like cell comes off again). Columns are found by their header names; lines above the
// header with fewer than six fields (a title) are skipped; any other header is refused with the
// header the import expects.
// A name that the book has already, or that an earlier line of the file has, stops the import
// with "[" + name + "]已存在，请修改再继续"; so does a line with too few fields (naming its line).
// Customers get 折扣 from the file; for suppliers it is read and ignored. 操作员 is the current
// account. The category is stored as written.
ContactImportResult importContacts(AppContext& ctx, const ContactBook& book, const QByteArray& fileBytes,
                                   const ContactImportProgress& progress = {});
