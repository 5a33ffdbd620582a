// Download and Save and Apply through the dispatcher, against recording
// stand-ins for the network, the window and the clock.
#include <gtest/gtest.h>

#include "protocol/device_exchange.h"
#include "protocol/package_compression.h"
#include "protocol/package_header.h"
#include "protocol_recorders.h"
#include "protocol_test_util.h"

namespace zkv::protocol {
namespace {

using namespace std::chrono_literals;
using testing::TManualTestClock;
using testing::TQueuedDataReader;
using testing::TRecordingSender;
using testing::TRecordingView;
using zkv::test::kDeviceId;
using zkv::test::kInstanceId;
using zkv::test::kNetText;
using zkv::test::kSysText;
using zkv::test::Names;
using zkv::test::TContainerBuilder;

// Drives a device exchange through downloads, logins, applies, reboots and file notices without a
// network, a window or real time. Texts enter through the dispatcher, package bytes either wait in
// the reader's queue or are passed to OfferPackage, and the outcome is read from the recorded
// broadcasts, streams, panels and log lines. Data must be queued before the text that makes the
// exchange read it, and time passes only when a test moves the clock. Saving needs a loaded
// download first, which the fixture's Download helper provides.
const std::string kDevice(kDeviceId);
constexpr const char* kDeviceAddress = "10.0.0.7";
// The exchange is built without texts of its own, so the expectations compare against these
// defaults.
const TExchangeTexts kTexts;

// The defaults give a package from the tested device to this tool; tests change one of the two
// identifiers to get a package that must not be loaded. It carries two files and one command, the
// counts the tests expect after a load.
std::string DevicePackage(const std::string& from = kDevice, const std::string& to = std::string(kInstanceId)) {
  TContainerBuilder builder;
  builder.header.Sender = from;
  builder.header.Recipient = to;
  builder.Rules().File("net.yaml", kNetText).File("sys.yaml", kSysText).Command("systemctl restart x", "Restart");
  return CompressPackage(builder.Bytes());
}

// Signature and IHDR of a PNG image of the given size, then IEND: all the
// engine reads before the window decodes it.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  const auto be32 = [&png](std::uint32_t v) {
    // Highest byte first, as PNG stores its numbers: 320 becomes 00 00 01 40.
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
  };
  // The length of the IHDR data: two sizes of 4 bytes and the five bytes after them make 13.
  be32(13);
  png += "IHDR";
  be32(width);
  be32(height);
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  png += std::string("\x08\x06\x00\x00\x00", 5);
  // The checksum fields stay zero here and after IEND; the icon notice below is accepted all the
  // same.
  be32(0);
  be32(0);
  png += "IEND";
  be32(0);
  return png;
}

class DeviceExchangeTest : public ::testing::Test {
 protected:
  // The default name and mac have to yield kDevice as the device identifier; another mac makes it
  // another device.
  static TDeviceRow Row(bool authRequired = false, const std::string& mac = "00:11:22:33:44:55") {
    TDeviceRow row;
    row.name = "LMD";
    row.mac = mac;
    row.ip = kDeviceAddress;
    row.authRequired = authRequired;
    return row;
  }

  // Puts this tool's identifier in front, as in "<tool>%<text>". A text for another tool has to go
  // to the dispatcher directly.
  void Receive(const std::string& text, const std::string& from = kDeviceAddress) {
    dispatcher.DispatchMessage(std::string(kInstanceId) + "%" + text, from);
  }

  // A download from the device, answered with its package.
  void Download(bool authRequired = false) {
    // With false the download sets no timeout; the timeout tests pass true.
    exchange.StartDownload(Row(authRequired), false);
    // Queued before the text below, because the exchange reads the package while it handles that
    // text.
    reader.queue.push_back({DevicePackage(), kDeviceAddress});
    Receive(kDevice + "%SendingConfig%");
    // A failed ASSERT leaves only this helper; the calling test would go on.
    ASSERT_EQ(exchange.DownloadStage(), TDownloadStage::Loaded);
    // Drops the request and the acknowledgement, so that tests can compare the whole list of what
    // follows.
    sender.broadcasts.clear();
  }

  // The container in the one package the tool sent.
  PackageHeader SentHeader() const {
    // An ASSERT cannot be used in a function that returns a value. With no stream at all, at(0)
    // throws and the test fails there.
    EXPECT_EQ(sender.streams.size(), 1u);
    std::string container;
    EXPECT_EQ(DecompressPackage(sender.streams.at(0), kDefaultPackageLimit, container), TDecompressResult::Ok);
    // The header stands at the front of the unpacked container, so decoding starts at its first
    // byte.
    return PackageHeader::Decode(reinterpret_cast<const unsigned char*>(container.data()));
  }

  TRecordingSender sender;
  TRecordingView view;
  // A different type from view in spite of the shared name: this one serves the configuration set
  // when it loads, view records what the exchange shows.
  zkv::test::TRecordingView configView;
  TQueuedDataReader reader;
  TManualTestClock clock;
  TConfigurationSet set;
  TDispatcher dispatcher{std::string(kInstanceId), sender, view};
  // Declared last because it refers to the members above: they are constructed before it and
  // destroyed after it.
  TDeviceExchange exchange{dispatcher, sender, reader, view, set, configView, clock};
};

TEST_F(DeviceExchangeTest, DownloadLoadsThePackageOfTheDeviceAskedAndOnlyThenAllowsSave) {
  exchange.StartDownload(Row(), false);
  // The request is the device's identifier, the keyword and empty fields, divided by percent
  // signs.
  EXPECT_EQ(sender.broadcasts, std::vector<std::string>{kDevice + "%GetNetworkParams%%"});
  EXPECT_EQ(dispatcher.CurrentDeviceId(), kDevice);
  EXPECT_EQ(view.captions.back(), "ZKV Configurator: " + kDevice);
  EXPECT_EQ(view.statusBar.back(), (std::pair<int, std::string>(1, "Downloading data...")));
  EXPECT_EQ(view.Panel().text, kTexts.StatusWaitParams);
  EXPECT_FALSE(view.IsEnabled(TViewControl::SaveButton));
  EXPECT_FALSE(exchange.TimeoutDue().has_value());

  // Another device's data is left for its own hand-off; the device's package
  // for another tool is passed over and handed over after ours, in its place.
  reader.queue.push_back({DevicePackage("ZKV_mac-99"), "10.0.0.99"});
  // Right device, wrong recipient: only the header inside the package tells it from ours.
  const std::string forOtherTool = DevicePackage(kDevice, "4712");
  reader.queue.push_back({forOtherTool, kDeviceAddress});
  reader.queue.push_back({DevicePackage(), kDeviceAddress});
  Receive(kDevice + "%SendingConfig%");
  // Two reads for three queued packages: the one from the other address is not taken, and the one
  // for tool 4712 is taken and put back, which is why it is at index 0 below.
  ASSERT_EQ(reader.waits.size(), 2u);
  EXPECT_EQ(reader.waits[0], 2500ms);
  ASSERT_EQ(reader.queue.size(), 2u);
  EXPECT_EQ(reader.queue[0].body, forOtherTool);
  EXPECT_EQ(reader.queue[1].sourceAddress, "10.0.0.99");
  EXPECT_EQ(exchange.DownloadStage(), TDownloadStage::Loaded);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"net.yaml", "sys.yaml"}));
  ASSERT_EQ(set.DeviceCommands().size(), 1u);
  EXPECT_EQ(sender.broadcasts.back(), kDevice + "%OkConfigRecived");
  EXPECT_TRUE(view.IsEnabled(TViewControl::SaveButton));
  EXPECT_TRUE(view.IsEnabled(TViewControl::Editor));
  EXPECT_TRUE(view.IsEnabled(TViewControl::DeviceCommandsButton));

  // A new download takes Save away until the new device's package is in.
  exchange.StartDownload(Row(false, "00:00:00:00:00:02"), false);
  EXPECT_FALSE(view.IsEnabled(TViewControl::SaveButton));
  EXPECT_FALSE(view.IsEnabled(TViewControl::DeviceCommandsButton));
  EXPECT_TRUE(set.DeviceCommands().empty());
  sender.broadcasts.clear();
  // Called past the disabled button: the exchange itself has to refuse while the new download is
  // not loaded.
  exchange.SaveAndApply();
  EXPECT_TRUE(sender.broadcasts.empty());
  EXPECT_TRUE(sender.streams.empty());
}

// OfferPackage is the second way in, for data that arrives without being waited for. Its result
// says whether the data was a package, not whether it was loaded: true keeps it off the text path
// in either case.
TEST_F(DeviceExchangeTest, OfferedPackagesLoadOnlyDuringADownloadAndFromThatDevice) {
  // No download: a package is taken off the text path but not loaded.
  EXPECT_TRUE(exchange.OfferPackage(DevicePackage(), kDeviceAddress));
  // Not a package, so false leaves it to be handled as text.
  EXPECT_FALSE(exchange.OfferPackage(EncodeTextMessage("4711%ZKVIdent%x").substr(4), kDeviceAddress));
  EXPECT_TRUE(set.Files().empty());

  exchange.StartDownload(Row(), true);
  // Another device's package for this tool, and the device's package for another tool.
  EXPECT_TRUE(exchange.OfferPackage(DevicePackage("LMD_mac-00:11:22:33:44:66"), kDeviceAddress));
  EXPECT_TRUE(exchange.OfferPackage(DevicePackage(kDevice, "4712"), kDeviceAddress));
  EXPECT_TRUE(set.Files().empty());
  EXPECT_EQ(exchange.DownloadStage(), TDownloadStage::InProgress);
  // The one broadcast is the request; packages that were passed over are not acknowledged.
  EXPECT_EQ(sender.broadcasts.size(), 1u);

  // The source address differs from the device's, yet the package loads: on this way in, sender
  // and recipient in the header decide.
  EXPECT_TRUE(exchange.OfferPackage(DevicePackage(), "10.9.9.9"));
  EXPECT_EQ(exchange.DownloadStage(), TDownloadStage::Loaded);
  EXPECT_EQ(sender.broadcasts.back(), kDevice + "%OkConfigRecived");
  // This download was started with a timeout; loading takes it away, so it cannot fire later.
  EXPECT_FALSE(exchange.TimeoutDue().has_value());
  // Loaded, the configuration stays whatever other packages go by.
  EXPECT_TRUE(exchange.OfferPackage(DevicePackage(kDevice, "4712"), kDeviceAddress));
  EXPECT_TRUE(exchange.OfferPackage(DevicePackage("LMD_mac-00:11:22:33:44:66"), kDeviceAddress));
  EXPECT_EQ(Names(set), (std::vector<std::string>{"net.yaml", "sys.yaml"}));
  // The request and one acknowledgement; the two packages after the load added nothing.
  EXPECT_EQ(sender.broadcasts.size(), 2u);
}

TEST_F(DeviceExchangeTest, AMissingOrDamagedPackageLeavesSaveDisabled) {
  exchange.StartDownload(Row(), false);
  // Nothing is queued, so the read comes back empty and the device is told that its package did
  // not arrive.
  Receive(kDevice + "%SendingConfig%");
  EXPECT_TRUE(exchange.PackageMissed());
  EXPECT_EQ(sender.broadcasts.back(), kDevice + "%ErrorConfigNotRecived");
  EXPECT_FALSE(view.IsEnabled(TViewControl::SaveButton));

  // The second file record's marker is damaged: the first file stays, Save does not come back.
  TContainerBuilder builder;
  builder.header.Sender = kDevice;
  builder.Rules().File("net.yaml", kNetText);
  // Announces two file records although only one was added, so the reader goes on into the x
  // bytes, where it finds no record marker.
  builder.header.FileCount = 2;
  builder.Raw(std::string(204, 'x'));
  exchange.StartDownload(Row(), false);
  reader.queue.push_back({CompressPackage(builder.Bytes()), kDeviceAddress});
  Receive(kDevice + "%SendingConfig%");
  EXPECT_EQ(Names(set), std::vector<std::string>{"net.yaml"});
  EXPECT_EQ(exchange.DownloadStage(), TDownloadStage::Failed);
  EXPECT_EQ(exchange.LastError(), "Error data corrupted.");
  EXPECT_FALSE(view.IsEnabled(TViewControl::SaveButton));
  sender.broadcasts.clear();
  // One file is in the set, but the stage is Failed, and only a completed download may be sent
  // back.
  exchange.SaveAndApply();
  EXPECT_TRUE(sender.broadcasts.empty());
}

TEST_F(DeviceExchangeTest, TheMenuDownloadTimesOutUnlessThePackageLoaded) {
  exchange.StartDownload(Row(), true);
  ASSERT_TRUE(exchange.TimeoutDue().has_value());
  // The limit is 10 seconds: at 9999 ms nothing happens, and the next millisecond makes it due.
  clock.now += 9999ms;
  exchange.CheckTimeout();
  EXPECT_FALSE(view.Panel().visible);
  clock.now += 1ms;
  exchange.CheckTimeout();
  const TStatusPanel panel = view.Panel();
  EXPECT_TRUE(panel.visible);
  EXPECT_TRUE(panel.isError);
  EXPECT_TRUE(panel.errorOkVisible);
  EXPECT_FALSE(panel.progressVisible);
  EXPECT_EQ(panel.text, kTexts.StatusTimeOutErrOccured);
  EXPECT_EQ(view.captions.back(), "ZKV Configurator");
  EXPECT_EQ(exchange.DownloadStage(), TDownloadStage::Failed);
  // Too late: the user has been told it did not come.
  EXPECT_TRUE(exchange.OfferPackage(DevicePackage(), kDeviceAddress));
  EXPECT_TRUE(set.Files().empty());

  // Closing the error hides the panel and broadcasts ZKVWhoHas again.
  exchange.AcknowledgeError();
  EXPECT_FALSE(view.Panel().visible);
  EXPECT_EQ(sender.broadcasts.back(), "ZKVWhoHas");

  Download();
  // Counting the panels shows that CheckTimeout did not touch the panel at all, which a look at
  // the last one could not tell.
  const std::size_t panels = view.panels.size();
  clock.now += 60s;
  exchange.CheckTimeout();
  EXPECT_EQ(view.panels.size(), panels);
}

TEST_F(DeviceExchangeTest, ACancelledDownloadLoadsNothingLaterAndReportsNoTimeout) {
  exchange.StartDownload(Row(), true);
  // Ends in the same stage as a timeout, but without an error panel, since the user asked for it.
  exchange.CancelDownload();
  EXPECT_EQ(exchange.DownloadStage(), TDownloadStage::Failed);
  EXPECT_FALSE(exchange.TimeoutDue().has_value());
  EXPECT_FALSE(view.Panel().visible);
  EXPECT_EQ(view.captions.back(), "ZKV Configurator");
  // The package the device was still sending.
  EXPECT_TRUE(exchange.OfferPackage(DevicePackage(), kDeviceAddress));
  EXPECT_TRUE(set.Files().empty());
  EXPECT_FALSE(view.IsEnabled(TViewControl::SaveButton));
  clock.now += 60s;
  exchange.CheckTimeout();
  EXPECT_FALSE(view.Panel().visible);

  // Nothing to cancel once a download has loaded.
  Download();
  exchange.CancelDownload();
  EXPECT_EQ(exchange.DownloadStage(), TDownloadStage::Loaded);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"net.yaml", "sys.yaml"}));
}

// The apply goes from Sent to Applying on WaitFORCFGCheckAndAply and to Applied on a good Stat
// text; the restart result in between changes only the log.
TEST_F(DeviceExchangeTest, SaveAndApplyIsFollowedToTheGoodServiceStatus) {
  Download();
  exchange.SaveAndApply();
  // Login and password stand between the last percent signs; both are empty for a device that
  // needs no login.
  EXPECT_EQ(sender.broadcasts, std::vector<std::string>{kDevice + "%SetNetworkParams%%%"});
  const PackageHeader header = SentHeader();
  // Sender and recipient are swapped compared with the downloaded package.
  EXPECT_EQ(header.Sender, kInstanceId);
  EXPECT_EQ(header.Recipient, kDevice);
  EXPECT_EQ(header.FileCount, 2);
  // The download brought rules along, but they are not sent back to the device.
  EXPECT_EQ(header.RulesMarker, PackageHeader::kNoRules);
  EXPECT_EQ(exchange.ApplyStage(), TApplyStage::Sent);

  Receive(kDevice + "%WaitFORCFGCheckAndAply");
  EXPECT_EQ(view.Panel().text, kTexts.StatusWaitApply);
  EXPECT_TRUE(view.Panel().progressVisible);
  // Save and the editor are locked while the device applies, so the set cannot drift from what was
  // sent.
  EXPECT_FALSE(view.IsEnabled(TViewControl::SaveButton));
  EXPECT_FALSE(view.IsEnabled(TViewControl::Editor));
  // The device being applied is still heard, to the end.
  Receive(kDevice + "%SrvRest%Rest%");
  EXPECT_EQ(view.log.back(), "");
  // An empty text after "Rest%" means a good restart. The log gets the result and then an empty
  // line, hence the second to last entry.
  EXPECT_EQ(view.log[view.log.size() - 2], "Restart: OK");
  EXPECT_EQ(exchange.ApplyStage(), TApplyStage::Applying);
  EXPECT_EQ(set.Files().size(), 2u);

  // "Loaded: loaded" makes this status a good one; the failure test below uses "Loaded:
  // not-found".
  Receive(kDevice + "%SrvRest%Stat%zkv.service - x\n   Loaded: loaded (/lib/x)\n   Active: active");
  EXPECT_EQ(exchange.ApplyStage(), TApplyStage::Applied);
  EXPECT_FALSE(view.Panel().visible);
  // Success lets go of the files and of the current device, so another save needs a new download.
  EXPECT_TRUE(set.Files().empty());
  EXPECT_TRUE(dispatcher.CurrentDeviceId().empty());
  EXPECT_EQ(sender.broadcasts.back(), "ZKVWhoHas");
  EXPECT_EQ(view.captions.back(), "ZKV Configurator");
  // Now the device's texts are no longer let through.
  Receive(kDevice + "%AuthError");
  EXPECT_EQ(exchange.ApplyStage(), TApplyStage::Applied);
  EXPECT_FALSE(view.Panel().isError);
}

TEST_F(DeviceExchangeTest, ALoginIsAskedPerRowAndThePackageFollowsIt) {
  // The row of the device, not whichever answered last, decides.
  Receive("ZKV-B_mac-01^h^f^n^False");
  Download(true);
  exchange.SaveAndApply();
  // Nothing leaves before the login is given, neither the request nor the package.
  EXPECT_TRUE(sender.broadcasts.empty());
  EXPECT_TRUE(sender.streams.empty());
  EXPECT_TRUE(view.Panel().loginBoxVisible);
  EXPECT_EQ(view.Panel().text, kTexts.StatusNeedAuth);
  EXPECT_FALSE(view.IsEnabled(TViewControl::SaveButton));

  // The percent sign divides the fields: "ad%min" with "pw" would be sent as ad%min%pw and read as
  // login "ad" and password "min". Refusing it keeps the stage at AwaitingLogin, so the user can
  // try again.
  for (const auto& [login, password] : std::vector<std::pair<std::string, std::string>>{{"ad%min", "pw"}, {"admin", "p%w"}}) {
    EXPECT_FALSE(exchange.SubmitLogin(login, password));
    EXPECT_EQ(view.messages.back(), kTexts.LoginPercentRefused);
    EXPECT_TRUE(sender.broadcasts.empty());
    EXPECT_EQ(exchange.ApplyStage(), TApplyStage::AwaitingLogin);
  }
  EXPECT_TRUE(exchange.SubmitLogin("admin", "s3cret"));
  EXPECT_EQ(sender.broadcasts,
            (std::vector<std::string>{kDevice + "%SetNetworkParams%admin%s3cret%", "ZKVWhoHas"}));
  // The package goes out with the accepted login, not with the earlier SaveAndApply.
  EXPECT_EQ(SentHeader().FileCount, 2);
  EXPECT_FALSE(view.Panel().loginBoxVisible);
  for (const std::string& line : view.log) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

  // Our own login request heard back is logged without the secret.
  Receive(kDevice + "%SetNetworkParams%admin%s3cret%");
  // The log line stops after the keyword, so the login name is left out along with the password.
  EXPECT_EQ(view.log.back(), std::string(kInstanceId) + "%" + kDevice + "%SetNetworkParams%");
}

TEST_F(DeviceExchangeTest, EveryFailedApplyGivesTheEditsBack) {
  struct Case {
    // The answer without the device identifier, which the loop puts in front.
    std::string answer;
    std::string status;
  };
  // Three ways to fail: a refused login, a restart that answers with any text instead of an empty
  // one, and a status whose service was not found.
  for (const Case& c : std::vector<Case>{{"AuthError", kTexts.StatusAuthErrOccured},
                                         {"SrvRest%Rest%Job for zkv.service failed", kTexts.StatusRestServiceErrOccured},
                                         {"SrvRest%Stat%   Loaded: not-found", kTexts.StatusRestServiceErrOccured}}) {
    SCOPED_TRACE(c.answer);
    Download();
    exchange.SaveAndApply();
    Receive(kDevice + "%WaitFORCFGCheckAndAply");
    Receive(kDevice + "%" + c.answer);
    EXPECT_EQ(exchange.ApplyStage(), TApplyStage::Failed);
    EXPECT_EQ(exchange.LastError(), c.status);
    EXPECT_TRUE(view.Panel().isError);
    EXPECT_TRUE(view.Panel().errorOkVisible);
    // Unlike a successful apply, which empties the set, a failed one keeps both files for another
    // try.
    EXPECT_EQ(set.Files().size(), 2u);
    EXPECT_TRUE(view.IsEnabled(TViewControl::SaveButton));
    EXPECT_TRUE(view.IsEnabled(TViewControl::Editor));
    EXPECT_TRUE(view.IsEnabled(TViewControl::DeviceCommandsButton));
    // Sent again, to the same device.
    sender.broadcasts.clear();
    sender.streams.clear();
    // Works without a new download, because the failure kept the device as well as the files.
    exchange.SaveAndApply();
    EXPECT_EQ(sender.broadcasts, std::vector<std::string>{kDevice + "%SetNetworkParams%%%"});
    EXPECT_EQ(sender.streams.size(), 1u);
    sender.streams.clear();
  }

  // A cancelled login and a failed send keep them too.
  Download(true);
  exchange.SaveAndApply();
  exchange.CancelLogin();
  // Only ZKVWhoHas went out: the cancelled login had not sent a request.
  EXPECT_EQ(sender.broadcasts, std::vector<std::string>{"ZKVWhoHas"});
  EXPECT_TRUE(view.IsEnabled(TViewControl::SaveButton));
  Download();
  // Makes the sender fail with this text, which must reach the user unchanged.
  sender.failWith = "sendto: Network is unreachable";
  exchange.SaveAndApply();
  EXPECT_EQ(view.messages.back(), "sendto: Network is unreachable");
  EXPECT_EQ(exchange.ApplyStage(), TApplyStage::Failed);
  EXPECT_EQ(set.Files().size(), 2u);
  EXPECT_TRUE(view.IsEnabled(TViewControl::SaveButton));
}

TEST_F(DeviceExchangeTest, ARebootEndsWithReadyToWorkWithoutADeviceIdentifier) {
  Download();
  exchange.SaveAndApply();
  Receive(kDevice + "%WaitFORCFGCheckAndAply");
  Receive(kDevice + "%WaitToReboot");
  EXPECT_EQ(view.messages.back(), kTexts.StatusWaitReboot);
  EXPECT_EQ(dispatcher.RebootingDeviceId(), kDevice);
  EXPECT_EQ(exchange.ApplyStage(), TApplyStage::Rebooting);
  // The files stay until the device is back; only then does the apply count as done.
  EXPECT_EQ(set.Files().size(), 2u);

  // Another tool's texts and other devices' are still ignored.
  dispatcher.DispatchMessage("4712%DeviceReadyToWork", kDeviceAddress);
  Receive("ZKV_mac-99%DeviceReadyToWork");
  EXPECT_EQ(exchange.ApplyStage(), TApplyStage::Rebooting);
  // Carries no device identifier. It is accepted because the dispatcher remembers a rebooting
  // device, and it clears that memory.
  Receive("DeviceReadyToWork");
  EXPECT_EQ(exchange.ApplyStage(), TApplyStage::Applied);
  EXPECT_TRUE(dispatcher.RebootingDeviceId().empty());
  EXPECT_TRUE(set.Files().empty());
  EXPECT_EQ(sender.broadcasts.back(), "ZKVWhoHas");
}

// A device may report success out of order (a good status before it starts
// applying, "DeviceReadyToWork" with no reboot announced, a status left over
// from the download): none of it may end the apply as applied.
TEST_F(DeviceExchangeTest, SuccessCountsOnlyInTheStageItEnds) {
  const std::string good = kDevice + "%SrvRest%Stat%zkv.service - x\n   Loaded: loaded (/lib/x)";
  struct Case {
    const char* name;
    // Texts received after the download has loaded but before anything is sent.
    std::vector<std::string> beforeSave;
    std::vector<std::string> afterSave;
    TApplyStage expected;
  };
  // In the first row the good restart and status arrive in stage Sent and do not count;
  // WaitFORCFGCheckAndAply then starts Applying, and the failed restart ends it as Failed. In the
  // last row the same keyword comes before the save, so it starts nothing and the good status
  // still meets stage Sent.
  const std::vector<Case> cases = {
      {"good status before WaitFORCFGCheckAndAply, failed restart after",
       {},
       {kDevice + "%SrvRest%Rest%", good, kDevice + "%WaitFORCFGCheckAndAply",
        kDevice + "%SrvRest%Rest%Job for zkv.service failed"},
       TApplyStage::Failed},
      {"good status before WaitFORCFGCheckAndAply, nothing after", {}, {good}, TApplyStage::Sent},
      {"DeviceReadyToWork with no WaitToReboot", {}, {kDevice + "%DeviceReadyToWork"}, TApplyStage::Sent},
      {"DeviceReadyToWork while applying",
       {},
       {kDevice + "%WaitFORCFGCheckAndAply", kDevice + "%DeviceReadyToWork"},
       TApplyStage::Applying},
      {"good status while rebooting",
       {},
       {kDevice + "%WaitFORCFGCheckAndAply", kDevice + "%WaitToReboot", good},
       TApplyStage::Rebooting},
      {"stale status from the download", {good}, {}, TApplyStage::Sent},
      {"WaitFORCFGCheckAndAply before anything was sent, good status after the package",
       {kDevice + "%WaitFORCFGCheckAndAply"},
       {good},
       TApplyStage::Sent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so each starts from a fresh download instead of the stage the
    // previous row ended in.
    Download();
    for (const std::string& text : c.beforeSave) Receive(text);
    exchange.SaveAndApply();
    for (const std::string& text : c.afterSave) Receive(text);
    EXPECT_EQ(exchange.ApplyStage(), c.expected);
    // A wrongly accepted success would have emptied the set.
    EXPECT_EQ(set.Files().size(), 2u);
    // Closes the error panel that a failed row leaves behind.
    exchange.AcknowledgeError();
  }
}

// A name longer than a record's field would reach the device cut, as another
// file: nothing is sent, and the edits stay.
TEST_F(DeviceExchangeTest, FileNamesLongerThanARecordHoldsAreNotSent) {
  Download();
  zkv::test::TTempFolder folder;
  folder.Write("configurator.yaml", zkv::test::kRulesText);
  // 60 + 5 characters make 65 bytes, one more than a record holds.
  const std::string name = std::string(60, 'n') + ".yaml";
  folder.Write(name, kNetText);
  // Replaces the files in the set directly; the exchange still holds the finished download, so
  // SaveAndApply gets as far as the name check.
  ASSERT_FALSE(set.LoadFolder(folder.Path(), configView));
  exchange.SaveAndApply();
  EXPECT_TRUE(sender.broadcasts.empty());
  EXPECT_TRUE(sender.streams.empty());
  EXPECT_EQ(exchange.ApplyStage(), TApplyStage::Failed);
  EXPECT_NE(exchange.LastError().find("\"" + name + "\" is longer than 64 bytes"), std::string::npos)
      << exchange.LastError();
  EXPECT_TRUE(view.Panel().isError);
  EXPECT_TRUE(view.IsEnabled(TViewControl::SaveButton));
}

TEST_F(DeviceExchangeTest, FileNoticesReadTheirDataAndAreAcknowledged) {
  // Makes the device the current one, so that its notices are let through; its request is then
  // cleared from the record.
  exchange.StartDownload(Row(), false);
  sender.broadcasts.clear();
  const std::string strip = PngHeader(32, 320);
  reader.queue.push_back({strip, kDeviceAddress});
  Receive(kDevice + "%ZKVCatheFile:ICONS:icons.png:Icons:" + std::to_string(strip.size()) + "%");
  EXPECT_EQ(view.icons, std::vector<std::string>{strip});
  EXPECT_EQ(view.log[view.log.size() - 2], "Downloading file: icons.png");
  EXPECT_EQ(view.log.back(), "IconsSize: " + std::to_string(strip.size()) + " bytes");

  reader.queue.push_back({"whatever", kDeviceAddress});
  Receive(kDevice + "%ZKVCatheFile:ANY:notes.txt:Notes:8%");
  EXPECT_EQ(view.log.back(), "FileSize: 8 bytes");
  // The data of an ANY notice is not shown, but it still has to be read off the queue, or the next
  // read would get it.
  EXPECT_TRUE(reader.queue.empty());

  Receive(kDevice + "%ZKVCatheFile:OTHER:x:y:1%");
  // ICONS waits 2 seconds and ANY 5; the OTHER notice reads nothing, yet all three are
  // acknowledged.
  EXPECT_EQ(reader.waits, (std::vector<std::chrono::milliseconds>{2000ms, 5000ms}));
  EXPECT_EQ(sender.broadcasts, std::vector<std::string>(3, kDevice + "%OkFileRecive"));

  // Not a 32 x 320 PNG (our own horizontal strip, a huge one, no PNG): that
  // message ends, unacknowledged, and the next one is handled.
  for (const std::string& bad : {PngHeader(320, 32), PngHeader(32, 320000), std::string("GIF89a")}) {
    reader.queue.push_back({bad, kDeviceAddress});
    Receive(kDevice + "%ZKVCatheFile:ICONS:icons.png:Icons:6%");
  }
  EXPECT_EQ(view.icons.size(), 1u);
  EXPECT_EQ(sender.broadcasts.size(), 3u);
  // Nothing is queued for this notice, and it is acknowledged all the same: the count goes from 3
  // to 4, so the refused images did not block later messages.
  Receive(kDevice + "%ZKVCatheFile:ANY:n:l:0%");
  EXPECT_EQ(sender.broadcasts.size(), 4u);
}

TEST_F(DeviceExchangeTest, DeviceCommandsAndNoticesReachTheLog) {
  Download();
  ASSERT_FALSE(exchange.RunDeviceCommand(set.DeviceCommands().at(0).CommandText));
  // Two empty fields stand between the keyword and the command text.
  EXPECT_EQ(sender.broadcasts, std::vector<std::string>{kDevice + "%ExecuteCommand%%%systemctl restart x"});
  // No output until the device answers, which differs from an empty answer.
  EXPECT_FALSE(exchange.CommandOutput().has_value());
  Receive(kDevice + "%SrvRnCmd%done: 100%");
  // The percent sign at the end survives: what follows the keyword is taken whole, not split into
  // fields.
  EXPECT_EQ(exchange.CommandOutput(), "done: 100%");
  EXPECT_EQ(view.log.back(), "done: 100%");
  Receive(kDevice + "%ClientAdditionalConfig%extra");
  EXPECT_EQ(view.log.back(), "ClientAdditionalConfig%extra");
  // Keywords without their "%" are no device messages.
  Receive(kDevice + "%SrvRnCmd");
  Receive(kDevice + "%SendingConfig");
  // Still only the command's broadcast, and below only the wait from Download: the bare
  // SendingConfig started no read.
  EXPECT_EQ(sender.broadcasts.size(), 1u);
  EXPECT_EQ(reader.waits.size(), 1u);
}

}  // namespace
}  // namespace zkv::protocol
