#pragma once

#include "core/Interaction.h"

// The Interaction that windows use: message boxes, yes/no questions, input boxes, file and
// colour dialogs of the toolkit. Every dialog is modal and parented to the active window.
// Documents open in the desktop's program for them.
class MessageBoxInteraction final : public Interaction {
 public:
  void showMessage(const Message& message) override;
  bool askYesNo(const Message& question, DefaultButton defaultButton) override;
  std::optional<QString> askText(const QString& prompt, const QString& title, const QString& initial) override;
  std::optional<QString> askSecret(const QString& prompt, const QString& title) override;
  QString openFileName(const QString& caption, const QString& directory, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& directory, const QString& filter) override;
  QString chooseFolder(const QString& caption, const QString& directory) override;
  std::optional<quint32> chooseColour(quint32 initial) override;
  bool openDocument(const QString& path) override;

  using Interaction::askYesNo;
  using Interaction::showMessage;
};
