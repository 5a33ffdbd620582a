#include "cli/network_session.h"

#include "protocol/instance_id.h"
#include "protocol/receive_filter.h"

namespace zkv::cli {

TNetworkSession::TNetworkSession(const std::string& senderAddress, bool verbose)
    : transport_(protocol::DrawInstanceId(), senderAddress),
      view_(verbose),
      dispatcher_(transport_.InstanceId(), transport_, view_),
      reader_(dispatcher_, loop_, {.acceptText = protocol::ToolReceiveFilter(transport_)}) {}

TNetworkSession::~TNetworkSession() { reader_.Stop(); }

bool TNetworkSession::Listen() {
  reader_.Start();
  if (reader_.WaitUntilListening(std::chrono::seconds(5))) return true;
  // The reason comes through the loop, like every hand-off.
  RunFor(std::chrono::seconds(1), [this] { return view_.Failed(); });
  return false;
}

bool TNetworkSession::RunFor(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  return loop_.RunUntil(std::chrono::steady_clock::now() + timeout, done);
}

}  // namespace zkv::cli
