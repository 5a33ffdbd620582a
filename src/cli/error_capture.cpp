#include "cli/error_capture.h"

namespace zkv::cli {

namespace {

// Commands run on one thread; the bulk commands run each device in its own process.
TErrorCapture* g_capture = nullptr;

}  // namespace

// A capture inside a quiet one stays quiet.
TErrorCapture::TErrorCapture(bool echo)
    : previous_(g_capture), echo_(echo && (g_capture == nullptr || g_capture->echo_)) {
  g_capture = this;
}

TErrorCapture::~TErrorCapture() { g_capture = previous_; }

bool TErrorCapture::Record(const std::string& line) {
  if (g_capture == nullptr) return true;
  g_capture->last_ = line;
  return g_capture->echo_;
}

}  // namespace zkv::cli
