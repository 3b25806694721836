/*
 * Shows the program's modal dialogs with Qt widgets: message boxes, yes/no questions, text and
 * password prompts, file, folder and colour pickers, and opening files with the desktop's program.
 * Each dialog is parented to QApplication::activeWindow(), which may be null, and the dialog then
 * opens as a top-level window. Titles pass through titleOrDefault and icons through boxIcon before
 * a box is built.
 */
#include "MessageBoxInteraction.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "WindowsColour.h"

namespace {

// An empty title becomes Interaction::kDefaultTitle, so no box shows a blank caption; any other
// title is used as given.
QString titleOrDefault(const QString& title) {
  return title.isEmpty() ? QString::fromUtf8(Interaction::kDefaultTitle) : title;
}

// Maps the program's icon kinds onto QMessageBox icons; None, and any value the switch does not
// name, falls through to NoIcon.
QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Critical:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void MessageBoxInteraction::showMessage(const Message& message) {
  QMessageBox box(boxIcon(message.icon), titleOrDefault(message.title), message.text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
  box.exec();
}

// Returns true only when Yes was clicked: pressing Escape picks No, so Escape, closing the box and
// No all return false.
bool MessageBoxInteraction::askYesNo(const Message& question, DefaultButton defaultButton) {
  QMessageBox box(boxIcon(question.icon), titleOrDefault(question.title), question.text,
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
  box.button(QMessageBox::No)->setText(QStringLiteral("否"));
  box.setDefaultButton(defaultButton == DefaultButton::Yes ? QMessageBox::Yes : QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  box.exec();
  return box.clickedButton() == box.button(QMessageBox::Yes);
}

// Returns nothing when the user cancels or closes the dialog; an accepted empty box returns an
// empty string, which callers can tell apart from a cancel.
std::optional<QString> MessageBoxInteraction::askText(const QString& prompt, const QString& title,
                                                      const QString& initial) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(titleOrDefault(title));
  dialog.setLabelText(prompt);
  dialog.setTextValue(initial);
  dialog.setOkButtonText(QStringLiteral("确定"));
  dialog.setCancelButtonText(QStringLiteral("取消"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

std::optional<QString> MessageBoxInteraction::askSecret(const QString& prompt, const QString& title) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextEchoMode(QLineEdit::Password);
  dialog.setWindowTitle(titleOrDefault(title));
  dialog.setLabelText(prompt);
  dialog.setOkButtonText(QStringLiteral("确定"));
  dialog.setCancelButtonText(QStringLiteral("取消"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

// The three file pickers return an empty string when the user cancels, as QFileDialog's static
// functions do.
QString MessageBoxInteraction::openFileName(const QString& caption, const QString& directory, const QString& filter) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, directory, filter);
}

QString MessageBoxInteraction::saveFileName(const QString& caption, const QString& directory, const QString& filter) {
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, directory, filter);
}

QString MessageBoxInteraction::chooseFolder(const QString& caption, const QString& directory) {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, directory);
}

// The colour travels as a Windows 0x00BBGGRR number both ways: 0x000000FF opens the dialog on pure
// red, and a chosen QColor(0, 128, 255) comes back as 0x00FF8000. A cancelled dialog gives an
// invalid QColor, answered with nothing.
std::optional<quint32> MessageBoxInteraction::chooseColour(quint32 initial) {
  const QColor chosen =
      QColorDialog::getColor(colourFromWindows(initial), QApplication::activeWindow(), QStringLiteral("选择颜色"));
  if (!chosen.isValid()) return std::nullopt;
  return windowsFromColour(chosen);
}

// Turns the path into a file URL and returns whether the desktop found a program to open it.
bool MessageBoxInteraction::openDocument(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
