/*
 * Helpers with which tests drive a window against a simulated device: they copy the demo for the
 * device to serve, start it, and select nodes and press buttons as a user would. Open must come
 * before List, ShowMtu and ApplyMtu, which search `window`. WaitFor polls a condition while the
 * event loop keeps running, so the window can handle answers meanwhile.
 */
#include "devsim_window.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>

#include "../app/demo_window.h"
#include "editor/config_tree.h"

namespace zkv::app::test {

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds gives true even with a
  // limit of 0.
  while (!done()) {
    if (timer.elapsed() > milliseconds) return false;
    QTest::qWait(10);
  }
  return true;
}

TDevsimWindow::TDevsimWindow(bool yamlOnly) { CopyDemo(device, yamlOnly); }

TDevsimWindow::~TDevsimWindow() { window.reset(); }

std::unique_ptr<netns::TChildProcess> TDevsimWindow::StartDevice(std::vector<std::string> options) {
  options.insert(options.end(), {"--config", device.string(), "--sender", "127.0.0.1"});
  return netns::StartDevices(options);
}

QTreeWidget* TDevsimWindow::List() const { return Find<QTreeWidget>("ListView1"); }

QLineEdit* TDevsimWindow::ShowMtu() {
  const editor::TCatTreeMap* entry = window->Tree().FindMapByPath("interfaces:eth0");
  if (entry == nullptr) return nullptr;
  Find<QTreeWidget>("TreeView1")->setCurrentItem(entry->TreeNode);
  return Find<QScrollArea>("ScrollBox1")->widget()->findChild<QLineEdit*>(QStringLiteral("mtu"));
}

void TDevsimWindow::ApplyMtu(const char* value) {
  QLineEdit* mtu = ShowMtu();
  ASSERT_NE(mtu, nullptr);
  mtu->setText(QString::fromUtf8(value));
  Find<QPushButton>("BitBtn5")->click();
}

}  // namespace zkv::app::test
