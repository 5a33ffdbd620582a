/*
 * Feeds received texts into a dispatcher with instance id "512" and reads the effects from
 * recording fakes for the sender, the view and the device message handler. A text is logged first;
 * if its part before the first "%" is our id, the rest is answered as an identity question, listed
 * as a device record, or passed to the handler. What reaches the handler depends on the current
 * and rebooting device ids, which the tests set before sending. Discovery, offered packages and
 * listen errors come in through calls of their own.
 */
#include <gtest/gtest.h>

#include "protocol/dispatcher.h"
#include "protocol_recorders.h"

namespace zkv::protocol {
namespace {

using testing::TRecordingHandler;
using testing::TRecordingSender;
using testing::TRecordingView;

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() { dispatcher.SetDeviceMessageHandler(&handler); }

  void Receive(const std::string& text, const std::string& from = "10.0.0.7") {
    dispatcher.DispatchMessage(text, from);
  }

  // The dispatcher is constructed from the sender and the view, so it has to be declared after
  // them: members are built in this order.
  TRecordingSender sender;
  TRecordingView view;
  TRecordingHandler handler;
  TDispatcher dispatcher{"512", sender, view};
};

TEST_F(DispatcherTest, DiscoverEmptiesTheListAndAsksWhoHas) {
  Receive("512%ZKV_mac-01^h^f^n^0");
  // One row has to be there first, or the emptying could not be seen.
  ASSERT_EQ(dispatcher.Devices().Rows().size(), 1u);
  EXPECT_FALSE(dispatcher.Discover());
  EXPECT_EQ(sender.broadcasts, std::vector<std::string>{"ZKVWhoHas"});
  EXPECT_TRUE(dispatcher.Devices().Rows().empty());
  EXPECT_TRUE(view.rows.empty());
  EXPECT_EQ(view.clears, 1);

  // A false result means the broadcast went out. On failure Discover returns a true value and the
  // sender's error text is shown as a message.
  sender.failWith = "sendto: Network is unreachable";
  EXPECT_TRUE(dispatcher.Discover());
  EXPECT_EQ(view.messages, std::vector<std::string>{"sendto: Network is unreachable"});
}

TEST_F(DispatcherTest, TextsForAnotherInstanceChangeNothing) {
  // "5120" begins with our "512", so the id has to be compared as a whole up to the first "%".
  // "512%" carries our id but nothing after it.
  for (const char* text : {"513%ZKVIdent%abc", "5120%ZKV_mac-01^h^f^n^0", "ZKV_mac-01^h^f^n^0", "%ZKVIdent%x", "512%",
                           "51%2%ZKVIdent%x"}) {
    Receive(text);
    EXPECT_TRUE(sender.broadcasts.empty()) << text;
    EXPECT_TRUE(view.rows.empty()) << text;
  }
  EXPECT_TRUE(handler.texts.empty());
  // Every received text is logged all the same.
  EXPECT_EQ(view.log.size(), 6u);
}

TEST_F(DispatcherTest, IdentityQuestionIsAnsweredWithTheSourceAddress) {
  // What follows the keyword is echoed in front of the answer unchanged, even when it is empty or
  // holds a "%" itself.
  Receive("512%ZKVIdent%abc", "192.168.1.40");
  Receive("512%ZKVIdent%", "192.168.1.41");
  Receive("512%ZKVIdent%a%b", "192.168.1.42");
  EXPECT_EQ(sender.broadcasts, (std::vector<std::string>{"abc%ZKVYourIPIS%192.168.1.40", "%ZKVYourIPIS%192.168.1.41",
                                                         "a%b%ZKVYourIPIS%192.168.1.42"}));
  EXPECT_TRUE(view.rows.empty());
  // Without its "%" the keyword is no identity question.
  Receive("512%ZKVIdent");
  EXPECT_EQ(sender.broadcasts.size(), 3u);
}

// Echoing it would make this tool send the command to a device.
TEST_F(DispatcherTest, IdentityQuestionHoldingADeviceCommandIsNotAnswered) {
  // The command name counts when it stands as a field behind a device part, so the last text is
  // refused even without parameters.
  for (const char* text : {"512%ZKVIdent%DEV_mac-01%SetNetworkParams%u%p%", "512%ZKVIdent%DEV%ExecuteCommand%%%reboot",
                           "512%ZKVIdent%DEV%GetNetworkParams%%", "512%ZKVIdent%DEV%SetNetworkParams"}) {
    Receive(text, "10.0.0.9");
  }
  EXPECT_TRUE(sender.broadcasts.empty());
  Receive("512%ZKVIdent%SetNetworkParams", "10.0.0.9");  // the word alone is an ordinary echo
  EXPECT_EQ(sender.broadcasts.size(), 1u);
}

TEST_F(DispatcherTest, RecordsBecomeRowsOncePerNameAndMac) {
  Receive("512%ZKV-A_mac-00:11^hw1^fw2^host-a^False", "10.0.0.2");
  Receive("512%ЗКВ-B_mac-00:22^hw3^fw4^host-b^extra^1", "10.0.0.3");
  Receive("512%ZKV-A_mac-00:11^hw9^fw9^host-x^True", "10.0.0.9");  // same device, other address
  ASSERT_EQ(view.rows.size(), 2u);
  const TDeviceRow& a = view.rows[0];
  EXPECT_EQ(a.name, "ZKV-A");
  EXPECT_EQ(a.mac, "00:11");
  EXPECT_EQ(a.ip, "10.0.0.2");
  EXPECT_EQ(a.host, "host-a");
  EXPECT_EQ(a.hardware, "hw1");
  EXPECT_EQ(a.firmware, "fw2");
  EXPECT_FALSE(a.authRequired);
  EXPECT_EQ(view.rows[1].Identifier(), "ЗКВ-B_mac-00:22");
  EXPECT_TRUE(view.rows[1].authRequired);
  EXPECT_EQ(dispatcher.Devices().Rows().size(), 2u);
}

TEST_F(DispatcherTest, AuthRequiredStaysWithItsRow) {
  Receive("512%ZKV-A_mac-01^h^f^n^true");
  Receive("512%ZKV-B_mac-02^h^f^n^0");
  // "maybe" is neither a known word nor a number, so the flag cannot be read.
  Receive("512%ZKV-C_mac-03^h^f^n^maybe");
  const TDeviceList& devices = dispatcher.Devices();
  ASSERT_EQ(devices.Rows().size(), 3u);
  EXPECT_TRUE(devices.Find("ZKV-A_mac-01")->authRequired);
  EXPECT_FALSE(devices.Find("ZKV-B_mac-02")->authRequired);
  // An unreadable flag still lists the device, and asks for a login.
  EXPECT_TRUE(devices.Find("ZKV-C_mac-03")->authRequired);
}

TEST_F(DispatcherTest, NotRecords) {
  // The "%" behind the instance id does not count against a record, but one inside the record
  // does.
  for (const char* text : {"512%ZKV-A_mac-01^h^f^n^0%", "512%Device_mac-01^h^f^n^0", "512%ZKV-A-01^h^f^n^0"}) {
    Receive(text);
  }
  EXPECT_TRUE(view.rows.empty());
}

TEST_F(DispatcherTest, GateAdmitsOnlyTheCurrentOrRebootingDevice) {
  const std::string device = "ZKV-A_mac-01";
  // With no current device set, even a well-formed device text is dropped.
  Receive("512%" + device + "%WaitFORCFGCheckAndAply");
  EXPECT_TRUE(handler.texts.empty());

  dispatcher.SetCurrentDeviceId(device);
  Receive("512%" + device + "%SrvRest%Stat%Loaded: loaded");
  Receive("512%ZKV-B_mac-02%AuthError");
  // One more character makes it another identifier: the comparison is on the whole field, not on
  // its beginning.
  Receive("512%" + device + "x%AuthError");
  Receive("512%DeviceReadyToWork");
  // The handler gets the text without the instance id, but with the device identifier still in
  // front.
  EXPECT_EQ(handler.texts, std::vector<std::string>{device + "%SrvRest%Stat%Loaded: loaded"});

  // A rebooting device comes back without its identifier.
  handler.texts.clear();
  // With only a rebooting device set, texts with no identifier or an empty one are admitted, while
  // the same device's full identifier is not.
  dispatcher.SetCurrentDeviceId("");
  dispatcher.SetRebootingDeviceId(device);
  Receive("512%DeviceReadyToWork");
  Receive("512%%WaitToReboot");
  Receive("512%" + device + "%DeviceReadyToWork");
  EXPECT_EQ(handler.texts, (std::vector<std::string>{"DeviceReadyToWork", "%WaitToReboot"}));
}

TEST_F(DispatcherTest, PackagesGoToTheHandlerWhenThereIsOne) {
  // The result is the handler's own answer, and false when no handler is set.
  EXPECT_FALSE(dispatcher.OfferPackage("x", "10.0.0.2"));
  handler.acceptPackages = true;
  EXPECT_TRUE(dispatcher.OfferPackage("x", "10.0.0.2"));
  dispatcher.SetDeviceMessageHandler(nullptr);
  EXPECT_FALSE(dispatcher.OfferPackage("x", "10.0.0.2"));
}

TEST_F(DispatcherTest, OverheardLoginRequestsAreRedactedInTheLog) {
  // The password may hold "%" itself, as in "se%cr%et", so the log drops all that follows the
  // command instead of blanking single fields. This holds for texts to other instances too, since
  // they are logged as well.
  Receive("777%ZKV-A_mac-01%SetNetworkParams%admin%se%cr%et%");
  Receive("777%ZKV-A_mac-01%SetNetworkParams%%%");
  Receive("512%ZKVIdent%abc");
  EXPECT_EQ(view.log, (std::vector<std::string>{"777%ZKV-A_mac-01%SetNetworkParams%",
                                                "777%ZKV-A_mac-01%SetNetworkParams%", "512%ZKVIdent%abc"}));
}

TEST_F(DispatcherTest, ListenErrorGoesToTheLogAndTheSecondStatusPanel) {
  dispatcher.ReportListenError("Address already in use");
  const std::string text = "Cannot listen on UDP port 7667: Address already in use";
  EXPECT_EQ(view.log, std::vector<std::string>{text});
  // Panels are counted from 0, so 1 is the second.
  EXPECT_EQ(view.statusBar, (std::vector<std::pair<int, std::string>>{{1, text}}));
}

}  // namespace
}  // namespace zkv::protocol
