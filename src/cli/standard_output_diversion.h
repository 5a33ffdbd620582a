// While it lives, what the command writes on standard output goes to
// standard error instead, so that standard output holds only the report
// printed after it (push --json): the progress and change-set lines come
// from many places, and none of them may slip into the JSON.
#pragma once

#include <iostream>

namespace zkv::cli {

class TStandardOutputDiversion {
 public:
  explicit TStandardOutputDiversion(bool divert) : saved_(divert ? std::cout.rdbuf(std::cerr.rdbuf()) : nullptr) {}
  ~TStandardOutputDiversion() {
    if (saved_ != nullptr) {
      std::cerr.flush();
      std::cout.rdbuf(saved_);
    }
  }
  TStandardOutputDiversion(const TStandardOutputDiversion&) = delete;
  TStandardOutputDiversion& operator=(const TStandardOutputDiversion&) = delete;

 private:
  std::streambuf* saved_;
};

}  // namespace zkv::cli
