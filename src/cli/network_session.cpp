/*
 * Runs one network conversation on the calling thread while a reader thread receives. Listen
 * starts the reader and has to succeed before FindDevice and Download can see answers. Both of
 * these start an action and then wait in RunFor, which turns the event loop until a condition on
 * the dispatcher or the exchange holds. Received work reaches those objects through that loop, so
 * nothing progresses while the caller is outside it.
 */
#include "cli/network_session.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "cli/cli_loading.h"
#include "cli/terminal_text.h"
#include "protocol/instance_id.h"
#include "protocol/receive_filter.h"

namespace zkv::cli {

namespace {

// How often the loop looks at the download timeout when nothing arrives.
constexpr auto kTimerSlice = std::chrono::milliseconds(50);

// Takes copies to fold them to upper case. Only letter case is ignored: aa:bb matches AA:BB but
// not AA-BB. The unsigned char parameter matters because toupper is undefined for negative values.
bool SameMac(std::string a, std::string b) {
  const auto upper = [](std::string& s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  };
  upper(a);
  upper(b);
  return a == b;
}

}  // namespace

// Members are built in the order the class declares them, not in the order of this list.
// transport_ has to precede dispatcher_, which reads its instance identifier, and set_ and
// configView_ are ready before exchange_ receives them.
TNetworkSession::TNetworkSession(const std::string& senderAddress, bool verbose, std::ostream& progress,
                                 const std::string& instanceId)
    : progress_(progress),
      transport_(instanceId.empty() ? protocol::DrawInstanceId() : instanceId, senderAddress),
      view_(verbose),
      dispatcher_(transport_.InstanceId(), transport_, view_),
      reader_(dispatcher_, loop_, {.acceptText = protocol::ToolReceiveFilter(transport_)}),
      exchange_(dispatcher_, transport_, reader_, view_, set_, configView_) {}

// exchange_ is declared after reader_ and so would be destroyed first, with the thread still
// running; the explicit stop prevents that.
TNetworkSession::~TNetworkSession() { reader_.Stop(); }

bool TNetworkSession::Listen() {
  reader_.Start();
  if (reader_.WaitUntilListening(std::chrono::seconds(5))) return true;
  // The reason comes through the loop, like every hand-off.
  RunFor(std::chrono::seconds(1), [this] { return view_.Failed(); });
  return false;
}

// Waits in slices so that the exchange's timeout is checked even when nothing arrives: 120 ms is
// split into waits of at most 50, 50 and about 20 ms. The condition is tested before the deadline,
// so a timeout of zero still succeeds if it already holds.
bool TNetworkSession::RunFor(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    if (loop_.RunUntil(std::min(deadline, now + kTimerSlice), done)) return true;
    exchange_.CheckTimeout();
  }
}

// The identifier must match exactly, while the MAC ignores letter case; the first matching row
// wins. If Discover() returns a value, the search ends at once without waiting.
std::optional<protocol::TDeviceRow> TNetworkSession::FindDevice(const std::string& device,
                                                                std::chrono::milliseconds timeout) {
  const auto find = [this, &device]() -> const protocol::TDeviceRow* {
    for (const protocol::TDeviceRow& row : dispatcher_.Devices().Rows()) {
      if (row.Identifier() == device || SameMac(row.mac, device)) return &row;
    }
    return nullptr;
  };
  if (dispatcher_.Discover()) return std::nullopt;
  if (!RunFor(timeout, [&find] { return find() != nullptr; })) {
    PrintError("device not found: " + device);
    return std::nullopt;
  }
  // Copied, because find() returns a pointer into the dispatcher's own list.
  const protocol::TDeviceRow row = *find();
  progress_ << "device " << EscapeControls(row.Identifier()) << " at " << EscapeControls(row.ip) << std::endl;
  return row;
}

// Waits until the stage leaves InProgress, the package is missed or an error is recorded, with one
// hour as the upper bound. The result of RunFor is not used: only the Loaded stage counts as
// success, so running out of time is reported as a failure too.
bool TNetworkSession::Download(const protocol::TDeviceRow& row) {
  exchange_.StartDownload(row, true);
  RunFor(std::chrono::hours(1), [this] {
    return exchange_.DownloadStage() != protocol::TDownloadStage::InProgress || exchange_.PackageMissed() ||
           !exchange_.LastError().empty();
  });
  if (exchange_.DownloadStage() == protocol::TDownloadStage::Loaded) {
    progress_ << "configuration loaded: " << set_.Files().size() << " file(s), " << set_.DeviceCommands().size()
              << " device command(s)" << std::endl;
    return true;
  }
  if (exchange_.PackageMissed() && exchange_.LastError().empty()) {
    PrintError("the device announced its configuration but did not send it");
  } else {
    const std::vector<std::string> problems = configView_.Problems();
    // The most specific reason is preferred: the exchange's error, then the last problem the
    // configuration view collected, then a general text.
    PrintError(!exchange_.LastError().empty() ? exchange_.LastError()
               : problems.empty()             ? std::string("download failed")
                                              : problems.back());
  }
  return false;
}

}  // namespace zkv::cli
