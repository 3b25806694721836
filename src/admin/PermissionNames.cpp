/*
 * Keeps the permission names as one CR LF separated literal. all splits it on every call, so the
 * list order is always the literal's order.
 */
#include "admin/PermissionNames.h"

namespace PermissionNames {

QString text() {
  return QStringLiteral(
      "折扣权限\r\n打印单可编辑\r\n清空客户通讯录\r\n修改客户\r\n增加客户\r\n删除客户\r\n清空供应商通讯录\r\n"
      "修改供应商\r\n增加供应商\r\n删除供应商\r\n删除通讯分类\r\n增加通讯分类\r\n移动通讯分类\r\n导入客户通讯录\r\n"
      "导入供应商通讯录\r\n清空日记\r\n导入库存\r\n插入库存\r\n删除库存\r\n清空库存\r\n修改库存\r\n采购\r\n销售\r\n"
      "客户退货\r\n供应商退货\r\n客户换货\r\n供应商换货\r\n采购赊账\r\n销售赊账\r\n采购退货赊账\r\n采购换货赊账\r\n"
      "销售退货赊账\r\n销售换货赊账\r\n开收款单\r\n开付款单\r\n库存调整\r\n清空采购报表\r\n清空销售报表\r\n"
      "清空退货报表\r\n清空换货报表\r\n导出采购报表\r\n导出销售报表\r\n导出退货报表\r\n导出换货报表\r\n计算营业额\r\n"
      "产品销售明细");
}

QStringList all() {
  // The literal has no trailing separator, so the split yields no empty last name.
  return text().split(QStringLiteral("\r\n"));
}

}  // namespace PermissionNames
