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

// `confirmation` is the password typed a second time; it must be the same. On success the
// administrator's name is remembered in 配置.ini as the account of the last login, so the login
// window offers it.
FirstUseResult runFirstUse(AppContext& ctx, const QString& account, const QString& password,
                           const QString& confirmation);

// The sentence of the success message and its log row.
QString firstUseSuccessText();
