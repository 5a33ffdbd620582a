/*
 * Queues each task for the context object's thread, so Post returns before it runs.
 */
#include "app/qt_main_thread_executor.h"

#include <utility>

namespace zkv::app {

void TQtMainThreadExecutor::Post(std::function<void()> task) {
  QMetaObject::invokeMethod(context_, std::move(task), Qt::QueuedConnection);
}

}  // namespace zkv::app
