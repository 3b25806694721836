#pragma once

#include <QString>

#include "core/Interaction.h"

class AppContext;

// Creating the account set on first use: the empty data.db, the fifteen tables, the
// administrator, the two "未分类" categories and the log row, in one transaction.
struct FirstUseResult {
  enum class Next {
    Done,        // set up; the window closes and start-up goes on with the open store
    Wait,        // the window stays open for another try
    EndProgram,  // the program ends
  };
  Next next = Next::Wait;
  Message message;
};

FirstUseResult runFirstUse(AppContext& ctx, const QString& account, const QString& password);

// The sentence of the success message and its log row.
QString firstUseSuccessText();
