// Splitting comma-separated values into elements.
#include "validation/split_list.h"

#include <gtest/gtest.h>

namespace zkv {
namespace {

using Items = std::vector<std::string>;

TEST(SplitList, Table) {
  struct Case {
    std::string value;
    Items items;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"1,2,3", {"1", "2", "3"}},
      {"1,,3", {"1", "", "3"}},
      {"1,", {"1", ""}},
      {",1", {"", "1"}},
      {",", {"", ""}},
      {" a , b ", {" a ", " b "}},  // not trimmed
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"a\"\"b\"", {"a\"b"}},      // a doubled quote stands for one
      {"\"\"", {""}},
      {"\"\"\"\"", {"\""}},
      {"\"\",x", {"", "x"}},
      {"x,\"a,b\"", {"x", "a,b"}},
      {"x,\"a,b\",", {"x", "a,b", ""}},
      {"\"1,5\",2", {"1,5", "2"}},
      {"a\"b,c", {"a\"b", "c"}},     // a quote inside an element is plain text
      {" \"a,b\"", {" \"a", "b\""}},  // only a quote in first place opens a quoted element
      {"\"a\"b,c", {"ab", "c"}},     // text after the closing quote is kept
      {"\"a,b", {"a,b"}},            // an unclosed quote runs to the end
      {"\"", {""}},
      {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitList(c.value), c.items) << c.value;
  }
}

}  // namespace
}  // namespace zkv
