#include "app/Startup.h"

#include <QFile>

#include "app/FirstUseWindow.h"
#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "core/InstanceLock.h"
#include "core/Interaction.h"
#include "core/Store.h"

Startup::Startup(AppContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {}

Startup::~Startup() = default;

void Startup::start() {
  // A second program on the same folder would write the same store, settings and counters.
  instanceLock_ = std::make_unique<InstanceLock>();
  if (!instanceLock_->acquire(ctx_.dataDir())) {
    ctx_.interaction().showMessage(instanceLock_->refusal(), MessageIcon::Warning);
    instanceLock_.reset();
    end(1);
    return;
  }
  window_ = std::make_unique<MainWindow>(ctx_);
  connect(window_.get(), &MainWindow::programEnded, this, &Startup::end);

  bool needsFirstUse = !QFile::exists(ctx_.databasePath());
  if (!needsFirstUse) {
    QString error;
    if (!openExistingStore(ctx_, &error)) {
      // The reason follows, so that a damaged file, a folder, another program's store and a
      // locked store can be told apart.
      ctx_.interaction().showMessage(QStringLiteral("连接数据库失败\n") + error);
      end(1);
      return;
    }
    // An empty file is what an abandoned first use leaves behind: without tables no login
    // could ever succeed, so the account set is created now.
    needsFirstUse = storeIsEmpty(ctx_);
  }
  if (!needsFirstUse) {
    storeReady();
    return;
  }

  auto* firstUse = new FirstUseWindow(ctx_, window_.get());
  firstUse->setAttribute(Qt::WA_DeleteOnClose);
  firstUse->setWindowModality(Qt::ApplicationModal);
  connect(firstUse, &QDialog::finished, this, [this, firstUse](int result) {
    if (result == QDialog::Accepted)
      storeReady();
    else
      end(firstUse->mustEndProgram() ? 1 : 0);
  });
  firstUse->show();
}

void Startup::storeReady() {
  window_->initialise();
  window_->showMaximized();
}

void Startup::end(int exitCode) {
  if (ended_) return;
  ended_ = true;
  exitCode_ = exitCode;
  emit programEnded(exitCode);
}
