// Array values as one text: the two ways of splitting and the join that both
// must give back item for item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/delimited_text.h"

namespace zkv {
namespace {

using Items = std::vector<std::string>;

// A comma separates items here, and so do blanks outside double quotes. Blanks next to a comma
// belong to that one separator: "a, \"b c\", d" gives three items, not five.
TEST(DelimitedText, SplitWordsAsTypedIntoOneBox) {
  struct Case {
    const char* text;
    Items items;
  };
  // Two commas in a row or one at the end leave an empty item, yet a text that is empty or all
  // blanks gives no items. A doubled quote inside quotes stands for one quote, and a quote left
  // open runs to the end of the text.
  const Case cases[] = {
      {"on, off", {"on", "off"}},
      {"\"auto mode\",manual", {"auto mode", "manual"}},
      {"auto mode", {"auto", "mode"}},
      {"a, \"b c\", d", {"a", "b c", "d"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"\"1,2\",3", {"1,2", "3"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"  a  ,  b  ", {"a", "b"}},
      {"a\tb", {"a", "b"}},
      {"\"\",x", {"", "x"}},
      {"", {}},
      {"   ", {}},
      {"\"open", {"open"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDelimitedWords(c.text), c.items) << c.text;
}

TEST(DelimitedText, SplitKeepsBlanksInsideAnUnquotedItem) {
  struct Case {
    const char* text;
    Items items;
  };
  // Unlike the split into words, an empty text gives one empty item here.
  const Case cases[] = {
      {"auto mode, b", {"auto mode", "b"}},
      {"\"a,b\" , c", {"a,b", "c"}},
      {"", {""}},
      {"a,", {"a", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDelimited(c.text), c.items) << c.text;
}

TEST(DelimitedText, JoinQuotesWhatWouldNotComeBackAlone) {
  struct Case {
    Items items;
    const char* text;
  };
  const Case cases[] = {
      {{"a", "b c", "d"}, "a,\"b c\",d"},
      {{"1,2"}, "\"1,2\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"", "x"}, "\"\",x"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinDelimited(c.items), c.text) << c.text;
    EXPECT_EQ(SplitDelimitedWords(JoinDelimited(c.items)), c.items) << c.text;
    // The empty list joins to "", which SplitDelimited reads as one empty item, so that round trip
    // cannot hold for it.
    if (!c.items.empty()) {
      EXPECT_EQ(SplitDelimited(JoinDelimited(c.items)), c.items) << c.text;
    }
  }
}

}  // namespace
}  // namespace zkv
