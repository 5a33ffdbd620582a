// zkv-devsim: simulated devices on UDP port 7667 for tests and demos.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <fstream>
#include <iostream>
#include <random>

#include "devsim/device_simulator.h"
#include "devsim/mac_address.h"
#include "devsim/zlib_bomb.h"
#include "protocol/package_compression.h"
#include "protocol/event_loop.h"
#include "protocol/udp_reader.h"
#include "zkv_version.h"

namespace {

// The only state the signal handler touches; the main loop polls it and does the actual shutdown.
std::atomic<bool> stopRequested{false};

void RequestStop(int) { stopRequested = true; }

}  // namespace

// Checks the options, builds the devices, then wires simulator, reader and event loop together and
// alternates between sending due answers and running the loop. Exit code 2 means a bad command
// line, 1 a device folder or port that could not be had, 0 a normal stop.
int main(int argc, char** argv) {
  using namespace zkv;
  CLI::App app{"Simulated ZKV devices"};
  app.set_version_flag("--version", "zkv-devsim " ZKV_VERSION);
  std::string name = "ZKV-LM-D";
  std::string mac = "02:00:00:00:00:01";
  std::string hardware = "4100";
  std::string firmware = "1.0";
  std::string host = "zkv-device";
  std::string senderAddress = "0.0.0.0";
  int count = 1;
  int dropPercent = 0;
  int delayMs = 0;
  bool verbose = false;
  std::string configFolder;
  std::string auth;
  devsim::TSimulatorOptions options;
  int rebootMs = 500;
  app.add_option("--name", name, "Device name (must hold \"ZKV\" or \"ЗКВ\" to be listed)");
  app.add_option("--mac", mac, "MAC of the first device; the others count up from it");
  app.add_option("--hw", hardware, "Hardware version");
  app.add_option("--fw", firmware, "Firmware version");
  app.add_option("--host", host, "Host name");
  app.add_option("--count", count, "Number of simulated devices")->check(CLI::Range(1, 65536));
  app.add_option("--drop", dropPercent, "Drop this percentage of outgoing datagrams")->check(CLI::Range(0, 100));
  app.add_option("--delay-ms", delayMs, "Wait this long before answering")->check(CLI::NonNegativeNumber);
  app.add_option("--sender", senderAddress, "Local address to send from");
  app.add_flag("--verbose", verbose, "Print every received text on standard error");
  app.add_option("--config", configFolder,
                 "Folder served and replaced by downloads and Save and Apply (configurator.yaml, *.yaml, "
                 "icons.png, commands.txt)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--auth", auth, "LOGIN:PASSWORD_FILE: Save and Apply needs this login, the password read from the file");
  app.add_flag("--fail-service", options.failService, "The service restart after an apply fails");
  app.add_flag("--reboot", options.reboot, "An apply reboots the device (WaitToReboot, later DeviceReadyToWork)");
  app.add_option("--reboot-ms", rebootMs, "How long a reboot takes")->check(CLI::NonNegativeNumber);
  app.add_flag("--no-package", options.noPackage, "Announce the configuration but never send it");
  app.add_flag("--status-before-apply", options.statusBeforeApply,
               "Report a good service status before WaitFORCFGCheckAndAply (then the real outcome)");
  app.add_flag("--ready-without-reboot", options.readyWithoutReboot,
               "Send DeviceReadyToWork with no WaitToReboot before it (then the real outcome)");
  app.add_flag("--stale-status", options.staleStatus, "Send a good service status right after the downloaded package");
  bool folderPerDevice = false;
  app.add_flag("--folder-per-device", folderPerDevice,
               "Each device serves and replaces its own copy of --config, kept in its subfolder device-<MAC>");
  std::vector<std::string> extraNames;
  app.add_option("--extra-file", extraNames, "Serve one more configuration file of this name, whatever it is");
  std::size_t bloatLines = 0;
  app.add_option("--bloat-lines", bloatLines, "Serve one more file, bloat.yaml, of this many short lines");
  int bombCount = 0;
  app.add_option("--bombs", bombCount, "Send this many zlib bombs (zeros past 256 MiB) after each discovery answer")
      ->check(CLI::Range(0, 1000));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // `exit` prints the message and returns 0 for --help and --version; the library's various
    // error codes all become 2.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  const std::optional<std::uint64_t> firstMac = devsim::ParseMac(mac);
  if (!firstMac) {
    std::cerr << "invalid MAC address: " << mac << "\n";
    return 2;
  }

  if (!auth.empty()) {
    // Split at the first colon, so the path may hold colons but the login may not:
    // "admin:/tmp/a:b" is login "admin" with file "/tmp/a:b".
    const std::size_t colon = auth.find(':');
    std::ifstream passwordFile(colon == std::string::npos ? std::string() : auth.substr(colon + 1));
    std::string password;
    // Only the first line of the file is the password. A file that cannot be opened and an empty
    // one both fail here.
    if (colon == std::string::npos || colon == 0 || !std::getline(passwordFile, password)) {
      std::cerr << "--auth needs LOGIN:PASSWORD_FILE with a readable file\n";
      return 2;
    }
    // getline keeps the "\r" of a file with Windows line ends; left in, the password would not
    // match.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    options.login.emplace(auth.substr(0, colon), password);
  }
  if (!configFolder.empty()) options.folder.emplace(configFolder);
  for (const std::string& extra : extraNames) options.extraFiles.push_back({extra, "forged: true\r\n"});
  if (bloatLines > 0) {
    std::string bloat;
    // Each line is 6 bytes with its "\r\n", so 1000 lines reserve and fill 6000 bytes.
    bloat.reserve(bloatLines * 6);
    for (std::size_t i = 0; i < bloatLines; ++i) bloat += "a: 1\r\n";
    options.extraFiles.push_back({"bloat.yaml", std::move(bloat)});
  }
  if (bombCount > 0) {
    // Inflates to one byte more than the default package limit. The stream is built once here and
    // sent again for each repetition.
    options.bomb = devsim::ZlibBomb(kDefaultPackageLimit + 1);
    options.bombCount = bombCount;
  }
  options.answerDelay = std::chrono::milliseconds(delayMs);
  options.rebootTime = std::chrono::milliseconds(rebootMs);

  if (folderPerDevice && configFolder.empty()) {
    std::cerr << "--folder-per-device needs --config\n";
    return 2;
  }
  std::vector<devsim::TSimulatedDevice> devices;
  for (int i = 0; i < count; ++i) {
    // With the default first address the device at `i` = 2 gets 02:00:00:00:00:03. The address is
    // formatted anew, so lower case or "-" in --mac does not reach the identity. A configured
    // login marks every device as requiring one.
    devices.push_back({name, devsim::FormatMac(*firstMac + static_cast<std::uint64_t>(i)), hardware, firmware, host,
                       options.login.has_value(), std::nullopt});
    if (folderPerDevice) {
      std::string error;
      // Uses the address just formatted above, so each device gets a folder name of its own. One
      // failed copy ends the program before it starts listening.
      devices.back().folder = devsim::OwnCopy(configFolder, devices.back().mac, error);
      if (!devices.back().folder) {
        std::cerr << error << "\n";
        return 1;
      }
    }
  }
  protocol::TUdpSender sender;
  if (dropPercent > 0) {
    // The generator is held by a shared pointer so that the filter can be copied and its copies
    // still draw from one sequence.
    auto random = std::make_shared<std::mt19937>(std::random_device{}());
    sender.SetDropFilter([random, dropPercent] {
      // Draws 0 to 99: with 25 the values 0 to 24 drop the datagram, 0 drops none and 100 drops
      // all.
      return std::uniform_int_distribution<int>(0, 99)(*random) < dropPercent;
    });
  }
  // `devices` and `options` are moved from here on; code below must ask the simulator or use
  // `count`.
  devsim::TDeviceSimulator simulator(std::move(devices), std::move(sender), senderAddress, std::move(options));
  if (verbose) simulator.SetTrace([](const std::string& line) { std::cerr << line << std::endl; });

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  protocol::TEventLoop loop;
  protocol::TUDPReader reader(simulator, loop);
  // Reader and simulator refer to each other, so this link is made once both exist, and before
  // Start lets requests in.
  simulator.SetDataReader(&reader);
  reader.Start();
  if (!reader.WaitUntilListening(std::chrono::seconds(5))) {
    // Gives the error text up to 200 ms to reach the simulator through the loop, and stops waiting
    // as soon as it is there.
    loop.RunUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(200),
                  [&] { return !simulator.ListenError().empty(); });
    std::cerr << "Cannot listen on UDP port " << protocol::kUdpPort << ": " << simulator.ListenError() << "\n";
    return 1;
  }
  std::cout << "zkv-devsim: " << count << " device(s) listening on UDP port " << protocol::kUdpPort << std::endl;
  // Signals cannot wake the loop, so it looks at the stop flag a few times a second.
  constexpr auto kSignalCheck = std::chrono::milliseconds(200);
  while (!stopRequested) {
    const auto now = std::chrono::steady_clock::now();
    auto until = now + kSignalCheck;
    // Waits for whichever comes first: an answer due in 50 ms shortens the wait to 50 ms, one due
    // in 500 ms leaves it at 200 ms.
    if (const auto due = simulator.SendDueAnswers(now); due && *due < until) until = *due;
    // Back out of the loop as soon as a task queues an answer due earlier.
    loop.RunUntil(until, [&] {
      // Compared with `until`, not with the present time: an answer due at or after `until` needs
      // no early return, since the next round will find it.
      const auto next = simulator.NextAnswerDue();
      return next && *next < until;
    });
  }
  // Stopped while the simulator and the loop it was given still exist.
  reader.Stop();
  return 0;
}
