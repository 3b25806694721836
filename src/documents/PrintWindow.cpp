/*
 * Lays a PrintFormGrid out on a GridControl cell by cell, then prints it: through the printer
 * dialog, or to a PDF file the user picks when no printer is installed. PrintWindow fills its
 * PrintFormData in one of two ways: from a register row, or by reading named controls of a
 * document window. It builds the form from that data, the context's print header and the current
 * time, and shows it through layOut, where a permission decides whether cells can be edited. For a
 * register document on credit it shows a marker, and a 结款 button whose handler settles the
 * document and then updates data_ and the marker. Windows from the static openers are application
 * modal and delete themselves on close.
 */
#include "documents/PrintWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryFile>
#include <filesystem>

#include "core/AppContext.h"
#include "core/Permission.h"
#include "core/UnixTime.h"
#include "ui/FileDialogStart.h"
#include "ui/GridControl.h"
#include "ui/WindowsColour.h"

namespace {

// Centre is centred both ways whether or not it wraps; Default and Left are left aligned, at the
// top when wrapping and vertically centred otherwise.
Qt::Alignment alignmentOf(FormAlign align, bool wrap) {
  const Qt::Alignment vertical = wrap ? Qt::AlignTop : Qt::AlignVCenter;
  return align == FormAlign::Centre ? Qt::AlignCenter : (Qt::AlignLeft | vertical);
}

// The text of a control of another window, found by its name: an edit box, a multi-line box or a
// label.
QString controlText(const QWidget* window, const QString& name) {
  // A null window or a name with no matching child gives an empty string, so that form field stays
  // empty.
  const QWidget* w = window ? window->findChild<QWidget*>(name) : nullptr;
  if (!w) return {};
  // Only a box exposing plainText has a valid value here; edit boxes and labels fall through to
  // their text property.
  const QVariant plain = w->property("plainText");
  if (plain.isValid()) return plain.toString();
  return w->property("text").toString();
}

// A file name proposed for a printed form: the order number, without characters that would
// name a folder.
QString pdfFileName(const QString& orderNumber) {
  // For example "A/B\C" becomes "A_B_C.pdf", and an empty order number gives "打印单据.pdf".
  QString name = orderNumber.isEmpty() ? QStringLiteral("打印单据") : orderNumber;
  name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  return name + QStringLiteral(".pdf");
}

// Prints the grid into a PDF file: into a temporary file in the same folder first, which then
// replaces the target, so a failed print never leaves half a file under the chosen name.
bool printToPdf(const GridControl& grid, const QString& path) {
  // QTemporaryFile replaces the XXXXXX with unique characters; keeping the file in the target's
  // folder keeps the rename on one file system, where std::filesystem::rename can work.
  QTemporaryFile temporary(QFileInfo(path).absolutePath() + QStringLiteral("/.打印-XXXXXX.pdf"));
  // Opening creates the file and fails if the folder cannot be written; it is closed again so the
  // printer writes it by name.
  if (!temporary.open()) return false;
  temporary.close();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(temporary.fileName());
  // A zero from printTo counts as failure, and the still auto-removing temporary file is deleted
  // when it goes out of scope.
  if (grid.printTo(printer) == 0) return false;
  std::error_code error;
  std::filesystem::rename(std::filesystem::path(temporary.fileName().toStdString()),
                          std::filesystem::path(path.toStdString()), error);
  if (error) return false;
  // The file now lives under path, so the temporary object must not try to remove it.
  temporary.setAutoRemove(false);
  // The temporary file was made readable by its owner only; a printed form is an ordinary file.
  QFile::setPermissions(
      path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  return true;
}

}  // namespace

void showPrintForm(GridControl& grid, const PrintFormGrid& form, bool editable) {
  grid.cancelFill();
  // Merges are dropped and the row and fixed counts reset to zero before the new sizes, so nothing
  // of a previously shown form survives.
  grid.clearMerges();
  grid.setRowNumbers(false);
  grid.setRowCount(0);
  grid.setFixedRowCount(0);
  grid.setFixedColumnCount(0);
  grid.setColumnCount(form.columnCount);
  grid.setRowCount(form.rowCount);
  grid.setFixedRowCount(form.fixedRowCount);
  grid.setHeaderColour(Qt::white);
  grid.setLineStyle(GridLines::Full);
  // Requires columnWidths to hold at least columnCount entries.
  for (int c = 0; c < form.columnCount; ++c) grid.setColumnWidth(c, form.columnWidths[size_t(c)]);
  for (int r = 0; r < form.rowCount; ++r) {
    grid.setRowHeight(r, form.rowHeight(r));
    for (int c = 0; c < form.columnCount; ++c) {
      grid.setText(r, c, form.text(r, c));
      const CellRange cell = CellRange::cell(r, c);
      const std::optional<quint32> colour = form.textColourAt(r, c);
      // Colour, background, alignment, wrap and font height are set on every cell, so an
      // unformatted cell returns to black on white instead of keeping a look from the previous
      // form.
      grid.setTextColour(cell, colour ? colourFromWindows(*colour) : QColor(Qt::black));
      grid.setBackground(cell, QColor(Qt::white));
      const bool wrap = form.wordWrapAt(r, c);
      grid.setAlignment(cell, alignmentOf(form.alignAt(r, c), wrap));
      grid.setWordWrap(cell, wrap);
      grid.setFontHeight(cell, form.fontHeightAt(r, c));
    }
  }
  for (const FormRange& m : form.merges) grid.mergeCells({m.top, m.left, m.bottom, m.right});
  grid.setEditable(editable);
  grid.setCursorCell(0, 0);
}

void printFormGrid(AppContext& ctx, GridControl& grid, const QString& fileName) {
  // Any installed printer sends the grid to the printer dialog; the PDF route is only the
  // fallback.
  if (!QPrinterInfo::availablePrinters().isEmpty()) {
    grid.print();
    return;
  }
  const QString path = ctx.interaction().saveFileName(QStringLiteral("没有可用的打印机，打印到PDF文件"),
                                                      dialogStartPath(fileName), QStringLiteral("PDF文件 (*.pdf)"));
  // An empty path means the user cancelled: nothing is printed and no message is shown.
  if (path.isEmpty()) return;
  if (!printToPdf(grid, path)) {
    ctx.interaction().showMessage(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path),
                                  MessageIcon::Warning, QStringLiteral("打印失败"));
    return;
  }
  ctx.interaction().showMessage(QStringLiteral("已打印到PDF文件：") + QDir::toNativeSeparators(path),
                                MessageIcon::Information);
}

PrintWindow::PrintWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("PrintWindow"));
  setWindowTitle(QStringLiteral("打印单据"));
  setFixedSize(800, 700);
  setModal(true);

  // The initial 8 columns, 6 rows and 4 fixed rows only hold until layOut replaces them with the
  // form's own sizes.
  grid_ = new GridControl(this);
  grid_->setObjectName(QStringLiteral("高级表格1"));
  grid_->setGeometry(3, 3, 794, 632);
  grid_->setRowNumbers(false);
  grid_->setFixedColumnCount(0);
  grid_->setColumnCount(8);
  grid_->setRowCount(6);
  grid_->setDefaultRowHeight(25);
  grid_->setFixedRowCount(4);

  marker_ = new QLabel(QStringLiteral("***该订单暂未结款***"), this);
  marker_->setObjectName(QStringLiteral("透明标签标示"));
  marker_->setGeometry(20, 652, 260, 30);
  marker_->setStyleSheet(QStringLiteral("color: #d00000; font-size: 16px; font-weight: bold;"));
  marker_->hide();

  settleButton_ = new QPushButton(QStringLiteral("结款"), this);
  settleButton_->setObjectName(QStringLiteral("超级按钮结款"));
  settleButton_->setGeometry(420, 650, 110, 34);
  settleButton_->hide();
  connect(settleButton_, &QPushButton::clicked, this, &PrintWindow::settle);

  previewButton_ = new QPushButton(QStringLiteral("预览"), this);
  previewButton_->setObjectName(QStringLiteral("超级按钮预览"));
  previewButton_->setGeometry(545, 650, 110, 34);
  connect(previewButton_, &QPushButton::clicked, grid_, &GridControl::printPreview);

  printButton_ = new QPushButton(QStringLiteral("打印"), this);
  printButton_->setObjectName(QStringLiteral("超级按钮打印"));
  printButton_->setGeometry(670, 650, 110, 34);
  connect(printButton_, &QPushButton::clicked, this, &PrintWindow::print);
}

void PrintWindow::layOut(const PrintFormGrid& form) {
  // A copy is kept so form() returns what is shown; editability is checked against "打印单可编辑" on
  // every layout.
  form_ = form;
  showPrintForm(*grid_, form_, CheckPermission(ctx_, QStringLiteral("打印单可编辑")));
}

void PrintWindow::showRegisterRow(const QString& registerKind, const QStringList& row) {
  // Resetting data_ and hiding the marker and button first means nothing from an earlier row
  // carries over.
  data_ = {};
  marker_->hide();
  settleButton_->hide();
  if (registerKind == QStringLiteral("收付")) {
    const VoucherFormData voucher = voucherFormDataOfRegisterRow(row);
    // Only the order number is kept, for the PDF name; table stays empty, so settle returns at
    // once for a voucher.
    data_.orderNumber = voucher.orderNumber;
    layOut(voucherForm(voucher, ctx_.printHeader(), 2));
    return;
  }
  const std::optional<PrintFormData> data = printFormDataOfRegisterRow(registerKind, row);
  // For an unknown kind data_ stays empty and the grid keeps whatever it showed before.
  if (!data) return;
  data_ = *data;
  layOut(documentForm(data_, ctx_.printHeader(), UnixTime::clockText(ctx_.clock().now())));
  if (data_.status == QStringLiteral("赊账")) {
    marker_->setText(QStringLiteral("***该订单暂未结款***"));
    marker_->show();
    // The marker shows for every credit document, but the button needs the row's own credit right
    // too.
    if (CheckPermission(ctx_, data_.creditRight)) settleButton_->show();
  }
}

void PrintWindow::showDocument(const QString& documentMode, const QWidget* documentWindow) {
  // status and table are never set here, so settle ignores a just submitted document.
  data_ = {};
  marker_->hide();
  settleButton_->hide();
  data_.titleKind = documentMode;
  data_.detailText = controlText(documentWindow, QStringLiteral("编辑框临时"));
  data_.orderNumber = controlText(documentWindow, QStringLiteral("编辑框订单号"));
  data_.counterpart = controlText(documentWindow, QStringLiteral("编辑框客户"));
  data_.remark = controlText(documentWindow, QStringLiteral("编辑框备注"));
  data_.maker = controlText(documentWindow, QStringLiteral("透明标签制单人"));
  data_.actualAmount = controlText(documentWindow, QStringLiteral("编辑框实金额"));
  data_.amountInWords = controlText(documentWindow, QStringLiteral("透明标签金额大写"));
  layOut(documentForm(data_, ctx_.printHeader(), UnixTime::clockText(ctx_.clock().now())));
}

void PrintWindow::settle() {
  // After one successful settlement status is "已结款", so a repeated call stops here.
  if (data_.table.isEmpty() || data_.status != QStringLiteral("赊账")) return;
  if (!ctx_.interaction().askYesNo(QStringLiteral("确定该订单已结款？"), MessageIcon::None, QStringLiteral("提示"))) {
    return;
  }
  const Outcome outcome = settleDocument(ctx_, data_);
  if (!outcome.ok) {
    ctx_.interaction().show(outcome);
    return;
  }
  // Only local state changes: the grid is not rebuilt, and the marker stays shown with its new
  // text.
  data_.status = QStringLiteral("已结款");
  settleButton_->hide();
  marker_->setText(QStringLiteral("***已成功结款***"));
}

void PrintWindow::print() {
  printFormGrid(ctx_, *grid_, pdfFileName(data_.orderNumber));
}

PrintWindow* PrintWindow::openForRegisterRow(AppContext& ctx, const QString& registerKind, const QStringList& row,
                                             QWidget* parent) {
  auto* window = new PrintWindow(ctx, parent);
  window->showRegisterRow(registerKind, row);
  window->openModal();
  return window;
}

PrintWindow* PrintWindow::openForDocument(AppContext& ctx, const QString& documentMode, QWidget* documentWindow) {
  auto* window = new PrintWindow(ctx, documentWindow);
  window->showDocument(documentMode, documentWindow);
  window->openModal();
  return window;
}

void PrintWindow::openModal() {
  // Modal over the whole program; the opener's handler goes on and the window deletes itself
  // when the user closes it.
  setAttribute(Qt::WA_DeleteOnClose);
  // show() returns at once, unlike exec(), so the opener's handler keeps running while the window
  // is up.
  setWindowModality(Qt::ApplicationModal);
  show();
}
