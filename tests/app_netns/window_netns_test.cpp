// The window against zkv-devsim over real broadcasts on port 7667, in a
// private network namespace (scripts/in-netns.sh): the user's clicks from
// discovery to a finished Save and Apply, and what each stage shows.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../app/demo_window.h"
#include "devsim_window.h"
#include "app/busy_indicator.h"
#include "app/main_window.h"
#include "editor/config_tree.h"

namespace zkv::app {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

// The identifier by which the device is named in the window title, in Exchange().DeviceId() and in
// the commands sent to it.
constexpr const char* kDevice = "ZKV-LM-D_mac-02:00:00:00:00:01";

// The window, with every status panel it shows written down: stages pass
// faster than a test could look at the label.
class TRecordingWindow : public Tfmain {
 public:
  using Tfmain::Tfmain;
  void ShowStatusPanel(const protocol::TStatusPanel& panel) override {
    // Panels that merely hide the status are left out, so `shown` lists what a user could have
    // read, in order.
    if (panel.visible) shown.push_back(panel);
    Tfmain::ShowStatusPanel(panel);
  }
  // Looks through the panels since the window was built. The text must match whole, and so must
  // the error flag.
  bool Showed(const std::string& text, bool isError) const {
    for (const auto& panel : shown) {
      if (panel.text == text && panel.isError == isError) return true;
    }
    return false;
  }
  std::vector<protocol::TStatusPanel> shown;
};

class WindowNetnsTest : public ::testing::Test, protected test::TDevsimWindow {
 protected:
  // A line is a caption, a tab and the command itself. The file must be there before the device
  // starts.
  WindowNetnsTest() : TDevsimWindow(true) { std::ofstream(device / "commands.txt") << "Show uptime\tuptime\n"; }

  // Hides the base's template, so that tests get the recording type while `window` still holds it
  // as a Tfmain.
  TRecordingWindow& Open() { return TDevsimWindow::Open<TRecordingWindow>(); }

  // Discover, then double-click the one device and wait for its package.
  void DiscoverAndDownload() {
    Find<QPushButton>("rfrshbtn")->click();
    ASSERT_TRUE(WaitFor([&] { return List()->topLevelItemCount() == 1; }));
    QTreeWidgetItem* row = List()->topLevelItem(0);
    // The rectangle is in the viewport's coordinates, which is why the mouse events go to the
    // viewport and not to the tree widget.
    const QRect cell = List()->visualItemRect(row);
    // A double-click is a click followed by the second press.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(WaitFor([&] { return window->Exchange().DownloadStage() == protocol::TDownloadStage::Loaded; }))
        << prompts.messages.join('\n').toStdString();
  }
};

TEST_F(WindowNetnsTest, DiscoverDownloadLoginAndApplyShowEveryStage) {
  // Stands first, so that outside the private network neither a device nor a window starts
  // broadcasting.
  SKIP_OUTSIDE_NAMESPACE();
  // Written before the device starts, which is given the file's path after the user name.
  std::ofstream(root / "password") << "s3cret\n";
  auto sim = StartDevice({"--auth", "admin:" + (root / "password").string(), "--reboot", "--reboot-ms", "300"});
  TRecordingWindow& w = Open();

  DiscoverAndDownload();
  QTreeWidgetItem* row = List()->topLevelItem(0);
  EXPECT_EQ(row->text(0), QStringLiteral("ZKV-LM-D"));
  EXPECT_EQ(row->text(1), QStringLiteral("02:00:00:00:00:01"));
  EXPECT_EQ(row->text(2), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ZKV Configurator: ") + QString::fromUtf8(kDevice));
  EXPECT_FALSE(w.TreeIsEmpty());
  EXPECT_TRUE(Find<QPushButton>("savebtn")->isEnabled());
  EXPECT_TRUE(Find<QAction>("ConfigSendFilesMnItm")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("BitBtn6")->isEnabled());

  // Save and Apply asks for the login first and sends nothing yet.
  Find<QPushButton>("savebtn")->click();
  EXPECT_TRUE(Find<QWidget>("Panel4")->isVisible());
  EXPECT_TRUE(Find<QGroupBox>("authgroupbox")->isVisible());
  EXPECT_EQ(Find<QLabel>("statuslbl")->text(), QStringLiteral("Введите логин и пароль"));
  // While the login is awaited the device list is empty and Save is off, so neither another
  // download nor a second apply can be started from them.
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  EXPECT_FALSE(Find<QPushButton>("savebtn")->isEnabled());

  QTest::keyClicks(Find<QLineEdit>("Edit1"), QStringLiteral("admin"));
  QTest::keyClicks(Find<QLineEdit>("Edit2"), QStringLiteral("s3cret"));
  Find<QPushButton>("authokbtn")->click();
  // Checked straight after the click, with no wait: the field must be emptied by the click itself.
  EXPECT_TRUE(Find<QLineEdit>("Edit2")->text().isEmpty()) << "the password stays in the window";
  EXPECT_FALSE(Find<QGroupBox>("authgroupbox")->isVisible());

  ASSERT_TRUE(WaitFor([&] { return w.Exchange().ApplyStage() == protocol::TApplyStage::Applied; }))
      << prompts.messages.join('\n').toStdString();
  // Asked of the record, because the label has moved on to later stages by now.
  EXPECT_TRUE(w.Showed("Ожидание проверки и применения конфигурации", false));
  EXPECT_TRUE(prompts.messages.contains(QStringLiteral("Ожидание перезагрузки устройства")))
      << prompts.messages.join('\n').toStdString();
  // The device is back: the list is refilled and nothing is left to send.
  EXPECT_TRUE(WaitFor([&] { return List()->topLevelItemCount() == 1; }));
  // After the apply the window holds no configuration: Save is off and the title no longer names
  // the device.
  EXPECT_FALSE(Find<QPushButton>("savebtn")->isEnabled());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ZKV Configurator"));
}

// Each time the busy indicator appears, the stage it names then.
class TBusyRecorder : public QObject {
 public:
  // As an event filter on the bar it also notices an indicator that comes and goes between two
  // polls. It keeps a reference to the indicator, so it must not outlive the window.
  explicit TBusyRecorder(const TBusyIndicator& busy) : busy_(busy) { busy.Bar()->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter runs before the bar handles the event, so the label must already carry its stage
    // when the bar is shown.
    if (event->type() == QEvent::Show) stages.push_back(busy_.StageLabel()->text());
    if (event->type() == QEvent::Hide) ++hidden;
    // The base returns false, which lets the event go on to the bar. Returning true would swallow
    // it.
    return QObject::eventFilter(watched, event);
  }
  QStringList stages;
  int hidden = 0;

 private:
  const TBusyIndicator& busy_;
};

TEST_F(WindowNetnsTest, EveryLongWaitShowsItsStageAndABusyIndicatorUntilItEnds) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice({"--reboot", "--reboot-ms", "300"});
  TRecordingWindow& w = Open();
  // Installed once the window is open, so what is counted are the appearances caused by the steps
  // below.
  TBusyRecorder recorder(w.Busy());
  EXPECT_FALSE(w.Busy().IsShown()) << "nothing is awaited yet";

  DiscoverAndDownload();
  QCoreApplication::processEvents();
  // Exactly one entry is expected although a discovery ran first: searching for devices does not
  // show the indicator.
  EXPECT_EQ(recorder.stages, QStringList{QStringLiteral("Получение данных")});
  EXPECT_FALSE(w.Busy().IsShown()) << "the package came: nothing is awaited";
  EXPECT_FALSE(w.Busy().StageLabel()->isVisible());

  Find<QPushButton>("savebtn")->click();
  ASSERT_TRUE(WaitFor([&] { return w.Exchange().ApplyStage() == protocol::TApplyStage::Applied; }))
      << prompts.messages.join('\n').toStdString();
  QCoreApplication::processEvents();
  // At least two, because the wait for the reboot may add a stage of its own after the one checked
  // here.
  ASSERT_GE(recorder.stages.size(), 2);
  EXPECT_EQ(recorder.stages[1], QStringLiteral("Ожидание проверки и применения конфигурации"));
  EXPECT_FALSE(w.Busy().IsShown()) << "the device confirmed: the wait is over";
  EXPECT_GE(recorder.hidden, 2);
}

// A download can be abandoned from the status bar; what the device still
// sends of it then loads nothing. An apply offers no Cancel.
TEST_F(WindowNetnsTest, ADownloadWaitedForCanBeCancelled) {
  SKIP_OUTSIDE_NAMESPACE();
  // The delay keeps the download waiting long enough for Cancel to appear and be clicked.
  auto sim = StartDevice({"--delay-ms", "500"});
  TRecordingWindow& w = Open();
  Find<QPushButton>("rfrshbtn")->click();
  ASSERT_TRUE(WaitFor([&] { return List()->topLevelItemCount() == 1; }));
  const QRect cell = List()->visualItemRect(List()->topLevelItem(0));
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
  QPushButton* cancel = w.Busy().CancelButton();
  // isHidden() tells whether the button itself was hidden, whatever the state of the widgets
  // around it.
  ASSERT_TRUE(WaitFor([&] { return !cancel->isHidden(); })) << "a download under way can be cancelled";
  cancel->click();
  // A cancelled download counts as Failed, and at once: nothing is waited for between the click
  // and this check.
  EXPECT_EQ(w.Exchange().DownloadStage(), protocol::TDownloadStage::Failed);
  EXPECT_FALSE(w.Busy().IsShown());
  EXPECT_TRUE(cancel->isHidden());
  // Long enough for the delayed answers to come and be ignored.
  QTest::qWait(1500);
  EXPECT_TRUE(w.TreeIsEmpty());
  EXPECT_TRUE(w.Configuration().Files().empty());
  EXPECT_FALSE(Find<QPushButton>("savebtn")->isEnabled());
}

// The engineer's check: download, change one value, apply, Save and Apply;
// the device's files then differ from what it sent in exactly that line.
TEST_F(WindowNetnsTest, SaveAndApplyChangesOnlyTheEditedLineOnTheDevice) {
  SKIP_OUTSIDE_NAMESPACE();
  // The three files are read before the device starts, since the apply rewrites what it serves.
  const std::string before = test::ReadFile(device / "network.yaml");
  const std::string services = test::ReadFile(device / "services.yaml");
  const std::string system = test::ReadFile(device / "system.yaml");
  auto sim = StartDevice();
  TRecordingWindow& w = Open();
  DiscoverAndDownload();

  // An ASSERT that fails inside ApplyMtu ends just that helper. The macro ends the test too,
  // before an unedited configuration is sent.
  ASSERT_NO_FATAL_FAILURE(ApplyMtu("1400"));
  Find<QPushButton>("savebtn")->click();
  ASSERT_TRUE(WaitFor([&] { return w.Exchange().ApplyStage() == protocol::TApplyStage::Applied; }))
      << prompts.messages.join('\n').toStdString();

  std::string expected = before;
  // The gateway line is part of the search text, so that the MTU of eth0 is found and not that of
  // another interface.
  const std::string from = "    gateway: 192.168.10.1\n    mtu: 1500\n";
  const std::size_t at = expected.find(from);
  ASSERT_NE(at, std::string::npos);
  // The search text ends in "1500" and a line break, five characters. With its 40 characters the
  // replacement starts at offset 35 and covers four, so the line break stays.
  expected.replace(at + from.size() - 5, 4, "1400");
  EXPECT_EQ(test::ReadFile(device / "network.yaml"), expected);
  EXPECT_EQ(test::ReadFile(device / "services.yaml"), services);
  EXPECT_EQ(test::ReadFile(device / "system.yaml"), system);
}

TEST_F(WindowNetnsTest, AFailedServiceIsShownInRedUntilAcknowledged) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice({"--fail-service"});
  TRecordingWindow& w = Open();
  DiscoverAndDownload();
  Find<QPushButton>("savebtn")->click();
  ASSERT_TRUE(WaitFor([&] { return w.Exchange().ApplyStage() == protocol::TApplyStage::Failed; }));
  auto* status = Find<QLabel>("statuslbl");
  EXPECT_EQ(status->text(), QStringLiteral("Ошибка при перезапуске сервиса"));
  // WindowText is the palette role with which a label draws its text.
  EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_TRUE(Find<QPushButton>("errokbtn")->isVisible());
  EXPECT_FALSE(Find<QWidget>("ProgressBar1")->isVisible());

  Find<QPushButton>("errokbtn")->click();
  EXPECT_FALSE(Find<QWidget>("Panel4")->isVisible());
  // The test does not press the refresh button here: the list must fill again by itself once the
  // error is acknowledged.
  EXPECT_TRUE(WaitFor([&] { return List()->topLevelItemCount() == 1; }));
  EXPECT_TRUE(prompts.downloadAgainQuestions.isEmpty()) << "a refused apply is no success";
}

// Once the device confirms, the window says so with the time and offers the
// device's configuration again: Yes shows what the device now has.
TEST_F(WindowNetnsTest, AConfirmedApplyIsToldAndTheDevicesConfigurationOffered) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice({"--reboot", "--reboot-ms", "300"});
  TRecordingWindow& w = Open();
  DiscoverAndDownload();
  ASSERT_NO_FATAL_FAILURE(ApplyMtu("1400"));

  prompts.downloadAgainAnswers = {true};
  // What the window says while it asks: a Yes starts the download at once,
  // whose stages then take the status over.
  QString statusWhileAsked;
  QString statusBarWhileAsked;
  // Starts as true, so the check below also fails if the question was never asked.
  bool undoWhileAsked = true;
  // Runs while the question is open and copies what is on screen, because the download started by
  // the answer soon replaces it.
  prompts.whileDownloadAgainAsked = [&] {
    statusWhileAsked = Find<QLabel>("statuslbl")->text();
    statusBarWhileAsked = Find<QLabel>("StatusBar1Panel1")->text();
    undoWhileAsked = w.findChild<QAction*>(QStringLiteral("UndoMnItm"))->isEnabled();
  };
  Find<QPushButton>("savebtn")->click();
  ASSERT_TRUE(WaitFor([&] { return prompts.downloadAgainQuestions.size() == 1; }))
      << prompts.messages.join('\n').toStdString();
  // Just the beginning is compared, since the time follows it.
  const QString applied = QString::fromUtf8("Конфигурация применена ");
  EXPECT_TRUE(statusWhileAsked.startsWith(applied)) << statusWhileAsked.toStdString();
  EXPECT_TRUE(w.Showed(statusWhileAsked.toStdString(), false));
  EXPECT_TRUE(statusBarWhileAsked.startsWith(applied)) << statusBarWhileAsked.toStdString();
  EXPECT_FALSE(undoWhileAsked) << "the sent edits are no longer undoable";

  // Both must hold: the package has come, and its files stand in the tree.
  ASSERT_TRUE(WaitFor([&] {
    return w.Exchange().DownloadStage() == protocol::TDownloadStage::Loaded && !w.TreeIsEmpty();
  })) << prompts.messages.join('\n').toStdString();
  const std::int32_t network = w.Configuration().FindFileIndex("network.yaml");
  ASSERT_GE(network, 0);
  EXPECT_EQ(w.Configuration().Files()[static_cast<std::size_t>(network)]->GetValue("interfaces:eth0:mtu"), "1400")
      << "the device's configuration after the apply";
  EXPECT_TRUE(Find<QPushButton>("savebtn")->isEnabled());
}

// A datagram listener on the protocol port, to see where requests come from.
class TBroadcastListener {
 public:
  TBroadcastListener() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Lets this socket share the port with the window and the device. On Linux that works when the
    // other sockets set the option too.
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(7667);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ~TBroadcastListener() { ::close(fd_); }
  // The source of the first datagram whose text holds `needle`.
  std::string SourceOf(const std::string& needle) {
    // 200 rounds of 10 ms, so the search gives up after about two seconds.
    for (int i = 0; i < 200; ++i) {
      // Keeps the event loop running, so the window can go on working while the test listens.
      QTest::qWait(10);
      pollfd p{fd_, POLLIN, 0};
      // A timeout of 0 takes what has already arrived and does not block the thread the window
      // runs in.
      while (::poll(&p, 1, 0) > 0) {
        char buffer[2048];
        sockaddr_in from{};
        // recvfrom overwrites the length, so it is set anew for each datagram.
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        // A datagram has no terminating zero, so the text is built from the received length. What
        // exceeds the buffer is cut off and not searched.
        if (n > 0 && std::string(buffer, static_cast<std::size_t>(n)).find(needle) != std::string::npos) {
          return ::inet_ntoa(from.sin_addr);
        }
      }
    }
    // An empty string means no such datagram came, which then differs from the expected address.
    return {};
  }

 private:
  int fd_ = -1;
};

TEST_F(WindowNetnsTest, TheNextRequestLeavesFromTheChosenSenderAddress) {
  SKIP_OUTSIDE_NAMESPACE();
  // A second local address, listed by the sender menu since its interface is up.
  ASSERT_EQ(std::system("ip addr add 10.77.9.9/32 dev lo"), 0);
  // Opened after the address was added, so that the sender menu can list it.
  Open();
  QAction* chosen = nullptr;
  for (QAction* item : Find<QMenu>("ConfigSndrIpMnItm")->actions()) {
    if (item->text() == QStringLiteral("10.77.9.9")) chosen = item;
  }
  ASSERT_NE(chosen, nullptr);
  // Bound before the click below, because a socket receives nothing that was sent before its bind.
  TBroadcastListener listener;
  chosen->trigger();
  EXPECT_TRUE(chosen->isChecked());
  Find<QPushButton>("rfrshbtn")->click();
  EXPECT_EQ(listener.SourceOf("ZKVWhoHas"), "10.77.9.9");
  // Taken back, so that a later test in the same namespace does not find the address.
  std::system("ip addr del 10.77.9.9/32 dev lo");
}

TEST_F(WindowNetnsTest, EachDeviceCommandOfTheMenuIsSentOnce) {
  SKIP_OUTSIDE_NAMESPACE();
  // Replaces the single command the fixture wrote, again before the device starts.
  std::ofstream(device / "commands.txt", std::ios::trunc)
      << "Show uptime\tuptime\nRestart service\tsystemctl restart zkv\nShow log\ttail -n 20 /var/log/zkv\n";
  auto sim = StartDevice({"--verbose"});
  TRecordingWindow& w = Open();
  std::vector<QAction*> items;
  // Stands in for opening the menu, so the click returns instead of waiting for a choice. The
  // actions are triggered after this callback has ended, so the menu must still hold them then.
  w.SetPopup([&](QMenu& menu) {
    const QList<QAction*> actions = menu.actions();
    items.assign(actions.begin(), actions.end());
  });
  DiscoverAndDownload();
  ASSERT_EQ(w.Configuration().DeviceCommands().size(), 3u);
  EXPECT_TRUE(Find<QPushButton>("BitBtn6")->isEnabled());

  Find<QPushButton>("BitBtn6")->click();
  ASSERT_EQ(items.size(), 3u);
  const char* const texts[] = {"uptime", "systemctl restart zkv", "tail -n 20 /var/log/zkv"};
  const char* const captions[] = {"Show uptime", "Restart service", "Show log"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i]->text(), QString::fromUtf8(captions[i]));
    // The object name ends in the command's position: servercommand0, servercommand1,
    // servercommand2.
    EXPECT_EQ(items[i]->objectName(), QStringLiteral("servercommand") + QString::number(i));
    items[i]->trigger();
    // The next command goes out after this one's output has come. The three texts differ, so the
    // output of the command before cannot end the wait early.
    ASSERT_TRUE(WaitFor([&] { return w.Exchange().CommandOutput() == "executed: " + std::string(texts[i]); }))
        << texts[i];
  }
  // Every command reached the device once, and nothing else was executed.
  const std::string log = sim->Err();
  std::size_t executed = 0;
  // Searching on from one past the last hit counts each request in the log, also one that is not
  // among the three texts.
  for (std::size_t at = log.find("%ExecuteCommand%"); at != std::string::npos; at = log.find("%ExecuteCommand%", at + 1)) {
    ++executed;
  }
  EXPECT_EQ(executed, 3u) << log;
  for (const char* text : texts) {
    // The line break belongs to the search text, so a longer command that merely begins the same
    // does not match.
    const std::string heard = std::string(kDevice) + "%ExecuteCommand%%%" + text + "\n";
    EXPECT_NE(log.find(heard), std::string::npos) << heard;
    // The first hit being also the last means the command stands in the log exactly once.
    EXPECT_EQ(log.find(heard), log.rfind(heard)) << heard;
  }
}

// The editor's helpers the tests below share.
class WindowWorkNetnsTest : public WindowNetnsTest {
 protected:
  // Discover until `count` devices are listed, then download from row `row`.
  void DownloadFromRow(int count, int row) {
    Find<QPushButton>("rfrshbtn")->click();
    // Waits for the full count, because the list grows as answers arrive. `row` counts from 0 and
    // must be below `count`.
    ASSERT_TRUE(WaitFor([&] { return List()->topLevelItemCount() == count; }));
    // Calls the handler directly, without mouse events.
    window->ListView1DblClick(List()->topLevelItem(row));
    ASSERT_TRUE(WaitFor([&] { return window->Exchange().DownloadStage() == protocol::TDownloadStage::Loaded; }))
        << prompts.messages.join('\n').toStdString();
  }
  // A device record as a device answers a discovery.
  void ListDevice(const std::string& mac) {
    // Hands the dispatcher a finished message as if it had arrived, so a row can be added at an
    // exact moment without waiting for the network.
    window->Dispatcher().DispatchMessage(
        window->Transport().InstanceId() + "%ZKV-LM-D_mac-" + mac + "^4100^1.0^zkv-device^False", "127.0.0.1");
  }
};

TEST_F(WindowWorkNetnsTest, TheDeviceListMayChangeWhileAQuestionIsOpen) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice({"--count", "3"});
  TRecordingWindow& w = Open();
  DownloadFromRow(3, 0);
  const std::string first = std::string(kDevice);
  ASSERT_EQ(w.Exchange().DeviceId(), first);

  struct Case {
    const char* name;
    bool fromMenu;
    std::vector<std::string> relisted;  // the list while the question is open
    std::string downloaded;             // empty: nothing asked of any device
  };
  // The third device is chosen and the list then changes. In the last case the order is reversed:
  // index 2 now holds the first device and the chosen one is at index 0, so acting on the
  // remembered row number would ask the wrong device.
  const Case cases[] = {
      {"double-click, list emptied", false, {}, ""},
      {"menu, list emptied", true, {}, ""},
      {"double-click, the device listed first", false, {"02:00:00:00:00:03"}, "ZKV-LM-D_mac-02:00:00:00:00:03"},
      {"menu, the list in another order", true, {"02:00:00:00:00:03", "02:00:00:00:00:02", "02:00:00:00:00:01"},
       "ZKV-LM-D_mac-02:00:00:00:00:03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The earlier cases leave an empty or a one-row list, so the three devices are searched for
    // again.
    if (List()->topLevelItemCount() != 3) {
      Find<QPushButton>("rfrshbtn")->click();
      ASSERT_TRUE(WaitFor([&] { return List()->topLevelItemCount() == 3; }));
    }
    const std::string before = w.Exchange().DeviceId();
    QLineEdit* mtu = ShowMtu();
    ASSERT_NE(mtu, nullptr);
    // Typed but not applied, which is what makes the window ask about pending edits.
    mtu->setText("1400");
    prompts.pendingAnswers = {TPendingEditsAnswer::Discard};
    prompts.whilePendingQuestion = [&] {
      // Empties the list while the handler waits for the answer. A row pointer taken before the
      // question must not be used after it.
      w.Dispatcher().ClearDevices();
      for (const std::string& mac : c.relisted) ListDevice(mac);
    };
    QTreeWidgetItem* third = List()->topLevelItem(2);
    ASSERT_EQ(third->text(1), QStringLiteral("02:00:00:00:00:03"));
    if (c.fromMenu) {
      List()->setCurrentItem(third);
      Find<QAction>("ConfigRecvFilesMnItm")->trigger();
    } else {
      w.ListView1DblClick(third);
    }
    // The callback belongs to this pass and refers to its case, so it is removed before the next
    // one.
    prompts.whilePendingQuestion = nullptr;
    // With the device no longer listed nothing may start: the loaded configuration stays that of
    // the device before.
    if (c.downloaded.empty()) {
      EXPECT_EQ(w.Exchange().DeviceId(), before);
      EXPECT_EQ(w.Exchange().DownloadStage(), protocol::TDownloadStage::Loaded);
    } else {
      EXPECT_EQ(w.Exchange().DeviceId(), c.downloaded);
      EXPECT_TRUE(WaitFor([&] { return w.Exchange().DownloadStage() == protocol::TDownloadStage::Loaded; }));
    }
  }
}

TEST_F(WindowWorkNetnsTest, NothingReplacesTheConfigurationUnderTheLoginBoxAndALateLoginSendsNothing) {
  SKIP_OUTSIDE_NAMESPACE();
  std::ofstream(root / "password") << "s3cret\n";
  fs::create_directories(root / "other");
  for (const auto& entry : fs::directory_iterator(device)) {
    // Copies the YAML files alone. Their content equals the device's, so just their origin tells
    // the two configurations apart.
    if (entry.path().extension() == ".yaml") fs::copy_file(entry.path(), root / "other" / entry.path().filename());
  }
  auto sim = StartDevice({"--auth", "admin:" + (root / "password").string(), "--verbose"});
  const std::string deviceFile = test::ReadFile(device / "network.yaml");
  TRecordingWindow& w = Open();

  // `replace` calls the handlers directly, since the menu items are disabled while the login box
  // is open.
  struct Case {
    const char* name;
    std::function<void()> replace;  // what a path around the disabled items would do
  };
  const Case cases[] = {
      {"close", [&] { w.ConfigCloseMnItmClick(); }},
      {"folder load",
       [&] {
         prompts.folders = {QString::fromStdString((root / "other").string())};
         w.LoadFilesMnItmClick();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadFromRow(1, 0);
    Find<QPushButton>("savebtn")->click();
    ASSERT_TRUE(Find<QGroupBox>("authgroupbox")->isVisible());
    for (const char* item : {"ConfigCloseMnItm", "LoadFilesMnItm", "LoadFileMnItm"}) {
      EXPECT_FALSE(Find<QAction>(item)->isEnabled()) << item;
    }
    // A submenu is switched on and off through its own menu action.
    EXPECT_FALSE(Find<QMenu>("ConfigLoadFilesMnItm")->menuAction()->isEnabled());

    c.replace();
    // Cleared after the replacement, so that the comparison below sees just what the login brings.
    prompts.messages.clear();
    QTest::keyClicks(Find<QLineEdit>("Edit1"), QStringLiteral("admin"));
    QTest::keyClicks(Find<QLineEdit>("Edit2"), QStringLiteral("s3cret"));
    Find<QPushButton>("authokbtn")->click();
    EXPECT_EQ(prompts.messages,
              QStringList{QString::fromUtf8("Загруженная конфигурация получена не с этого устройства: ничего не "
                                            "отправлено.")});
    // The login was accepted by the window but nothing may go out, because the configuration now
    // held did not come from this device.
    EXPECT_NE(w.Exchange().ApplyStage(), protocol::TApplyStage::Sent);
    EXPECT_FALSE(Find<QGroupBox>("authgroupbox")->isVisible());
    EXPECT_TRUE(Find<QLineEdit>("Edit2")->text().isEmpty());
    EXPECT_FALSE(Find<QPushButton>("savebtn")->isEnabled());
    for (const char* item : {"ConfigCloseMnItm", "LoadFilesMnItm", "LoadFileMnItm"}) {
      EXPECT_TRUE(Find<QAction>(item)->isEnabled()) << item;
    }
    // Gives a late request time to arrive. The log reaches back to the device's start, so the
    // second pass covers the first one too.
    QTest::qWait(300);
    EXPECT_EQ(sim->Err().find("%SetNetworkParams%"), std::string::npos) << sim->Err();
    EXPECT_EQ(test::ReadFile(device / "network.yaml"), deviceFile);
  }
}

TEST_F(WindowWorkNetnsTest, ExitWithUnsentChangesOffersToSendThem) {
  SKIP_OUTSIDE_NAMESPACE();
  auto sim = StartDevice();
  TRecordingWindow& w = Open();
  DownloadFromRow(1, 0);
  QLineEdit* mtu = ShowMtu();
  ASSERT_NE(mtu, nullptr);
  mtu->setText("1400");
  // Applies the typed value to the configuration, so on exit it counts as unsent work and not as a
  // pending edit.
  Find<QPushButton>("BitBtn5")->click();
  ASSERT_EQ(w.Configuration().Files()[0]->GetValue("interfaces:eth0:mtu"), "1400");

  // Answers the exit question with sending, which starts an apply instead of closing.
  prompts.unsavedAnswers = {TUnsavedWorkAnswer::Send};
  Find<QPushButton>("clsbtn")->click();
  ASSERT_EQ(prompts.unsavedQuestions.size(), 1);
  EXPECT_EQ(prompts.sendCaptions, QStringList{QString::fromUtf8("Отправить")});
  // The window stays to show how the device takes it.
  EXPECT_TRUE(w.isVisible());
  ASSERT_TRUE(WaitFor([&] { return w.Exchange().ApplyStage() == protocol::TApplyStage::Applied; }))
      << prompts.messages.join('\n').toStdString();
  EXPECT_NE(test::ReadFile(device / "network.yaml").find("mtu: 1400"), std::string::npos);

  // Applied: nothing is left to lose.
  Find<QPushButton>("clsbtn")->click();
  // Still one question: after the apply the second click closes the window without asking.
  EXPECT_EQ(prompts.unsavedQuestions.size(), 1);
  EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace zkv::app
