// TText keeps short texts inline and shares longer ones; a suffix may show the
// tail of a shared text. These tests pin the cases where that sharing could
// show the wrong bytes or free them too early.
#include "model/text.h"

#include <gtest/gtest.h>

#include <string>

namespace zkv {
namespace {

TEST(Text, SuffixShowsTheTailInEveryStorage) {
  const std::string longPath = "interfaces:eth0:addresses:primary_address";
  struct Case {
    std::string whole;
    std::size_t offset;
  };
  const Case cases[] = {
      {"a:b", 2},                         // inline whole
      {longPath, 16},                     // shared tail, long enough to stay on the heap
      {longPath, longPath.size() - 3},    // short tail becomes inline
      {longPath, longPath.size()},        // empty tail
      {longPath, longPath.size() + 5},    // past the end
      {std::string(70000, 'x') + ":k", 70000},  // offset too large to share
  };
  for (const Case& c : cases) {
    const TText whole(c.whole);
    const TText tail = TText::Suffix(whole, c.offset);
    const std::string expected = c.offset < c.whole.size() ? c.whole.substr(c.offset) : "";
    EXPECT_EQ(tail.view(), expected) << c.whole.substr(0, 20) << " @" << c.offset;
    EXPECT_EQ(std::string(tail.c_str()), expected);
    EXPECT_EQ(whole.view(), c.whole);  // the whole text is untouched
  }
}

TEST(Text, SuffixOutlivesTheWholeAndNests) {
  TText tail;
  {
    const TText whole(std::string("servers:primary:listen_address"));
    const TText middle = TText::Suffix(whole, 8);  // "primary:listen_address"
    tail = TText::Suffix(middle, 8);               // "listen_address"
    EXPECT_EQ(middle, "primary:listen_address");
  }
  EXPECT_EQ(tail, "listen_address");
  TText copy = tail;
  tail = TText("other");
  EXPECT_EQ(copy, "listen_address");
  EXPECT_EQ(copy, TText("listen_address"));  // equal to an unshared text of the same bytes
  EXPECT_NE(copy, TText("listen_addresx"));
}

}  // namespace
}  // namespace zkv
