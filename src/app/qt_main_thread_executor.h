// Runs the receiving thread's hand-offs on the Qt main thread, in the
// window's event loop.
#pragma once

#include <QObject>

#include "protocol/main_thread_executor.h"

namespace zkv::app {

class TQtMainThreadExecutor : public protocol::IMainThreadExecutor {
 public:
  // `context` lives on the main thread and outlives every posted task.
  explicit TQtMainThreadExecutor(QObject* context) : context_(context) {}
  void Post(std::function<void()> task) override;

 private:
  QObject* context_;
};

}  // namespace zkv::app
