#include "core/Schema.h"

#include "core/Database.h"
#include "core/DocumentKind.h"

namespace {

// The tables of data.db, one complete statement per line, created in this order at first use.
const char16_t* const kStatements[] = {
    u"CREATE TABLE [账号] (编号 INTEGER PRIMARY KEY AUTOINCREMENT , 账号 varchar(200) , 密码 varchar(200), 级别 "
    u"varchar(200))",
    u"CREATE TABLE [库存] (物品名称 varchar(200),简称 varchar(200), 规格 varchar(200),型号 varchar(200),单位 "
    u"varchar(200),数量 int,成本价 varchar(200),销售价 varchar(200),备注 varchar(200))",
    u"CREATE TABLE [日记] (时间 int , 事件 varchar(200),内容 varchar(2000))",
    u"CREATE TABLE [客户] (类型 varchar(200),用户名 varchar(200) , 电话 varchar(200),地址 varchar(200),折扣 "
    u"varchar(200),备注 varchar(2000),操作员 varchar(200),编号 INTEGER PRIMARY KEY AUTOINCREMENT)",
    u"CREATE TABLE [供应商] (类型 varchar(200),用户名 varchar(200) , 电话 varchar(200),地址 varchar(200),备注 "
    u"varchar(2000),操作员 varchar(200),编号 INTEGER PRIMARY KEY AUTOINCREMENT)",
    u"CREATE TABLE [采购] (订单号 varchar(200) , 供应商 varchar(200),详情 text,总金额 varchar(200),实付 "
    u"varchar(200),是否结款 varchar(200), 备注 varchar(200),日期 int,操作员 varchar(200))",
    u"CREATE TABLE [销售] (订单号 varchar(200) , 客户 varchar(200),详情 text,总金额 varchar(200),实收 "
    u"varchar(200),是否结款 varchar(200), 备注 varchar(2000),日期 int,操作员 varchar(200))",
    u"CREATE TABLE [退货] (订单号 varchar(200) , 类型 varchar(200),退货人 varchar(200),详情 text,总金额 "
    u"varchar(200),实退 varchar(200),是否结款 varchar(200), 备注 varchar(2000),日期 int,操作员 varchar(200))",
    u"CREATE TABLE [换货] (订单号 varchar(200) , 类型 varchar(200),换货人 varchar(200),详情 text,差价 "
    u"varchar(200),实收付 varchar(200),是否结款 varchar(200), 备注 varchar(2000),日期 int,操作员 varchar(200))",
    u"CREATE TABLE [库存调整] (物品名称 varchar(200) , 简称 varchar(200),规格 varchar(200),型号 varchar(200),单位 "
    u"varchar(200),增减数量 varchar(200),备注 varchar(700),日期 int,操作员 varchar(200))",
    u"CREATE TABLE [开单] (订单号 varchar(200) , 类型 varchar(200),对象 varchar(200),金额 varchar(200),备注 "
    u"varchar(1800),日期 int,操作员 varchar(200))",
    u"CREATE TABLE [预警] ( 物品名称 varchar(200),简称 varchar(200),规格 varchar(200),型号 varchar(200),数量 "
    u"varchar(200),单位 varchar(200))",
    u"CREATE TABLE [客户分类] (父名称 varchar(200))",
    u"CREATE TABLE [供应商分类] (父名称 varchar(200))",
    u"CREATE TABLE [出入库记录] (物品名称 varchar(200),简称 varchar(200), 规格 varchar(200),型号 varchar(200),单位 "
    u"varchar(200),单价 varchar(200),数量 int,日期 int)",
};

}  // namespace

namespace Schema {

QStringList statements() {
  QStringList out;
  for (const char16_t* s : kStatements) out << QString::fromUtf16(s);
  return out;
}

QString text() {
  return statements().join(QStringLiteral("\r\n"));
}

QStringList tableNames() {
  return {QStringLiteral("账号"),     QStringLiteral("库存"),       QStringLiteral("日记"),      QStringLiteral("客户"),
          QStringLiteral("供应商"),   QStringLiteral("采购"),       QStringLiteral("销售"),      QStringLiteral("退货"),
          QStringLiteral("换货"),     QStringLiteral("库存调整"),   QStringLiteral("开单"),      QStringLiteral("预警"),
          QStringLiteral("客户分类"), QStringLiteral("供应商分类"), QStringLiteral("出入库记录")};
}

bool createIndexes(Database& db) {
  // Looking an item up by name happens on every insert, import line and document line.
  // Only tables that exist get an index; an empty store (abandoned first use) stays empty.
  if (!db.tableExists(QStringLiteral("库存"))) return true;
  if (!db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS [库存_物品名称] ON [库存](物品名称)"))) return false;
  // Contacts are looked up by name when one is added, on every import line and when a document
  // names its customer or supplier.
  for (const QString& table : {QStringLiteral("客户"), QStringLiteral("供应商")}) {
    if (!db.tableExists(table)) continue;
    if (!db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS [%1_用户名] ON [%1](用户名)").arg(table))) return false;
  }
  // A window that opens a document reads the highest number of the day stored in its kind's table.
  QStringList documentTables;
  for (int k = int(DocumentKind::Purchase); k <= int(DocumentKind::Payment); ++k) {
    const QString table = documentKindTable(DocumentKind(k));
    if (documentTables.contains(table)) continue;
    documentTables << table;
    if (!db.tableExists(table)) continue;
    if (!db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS [%1_订单号] ON [%1](订单号)").arg(table))) return false;
  }
  return true;
}

QString permissionTableName(const QString& account) {
  return account + QStringLiteral("权限表");
}

}  // namespace Schema
