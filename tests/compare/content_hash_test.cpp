// The hash a pull keeps per file: SHA-256, checked where the padding changes
// (one block or two) and across several blocks.
#include <gtest/gtest.h>

#include <string>

#include "compare/content_hash.h"

namespace zkv::compare {
namespace {

TEST(ContentHash, IsTheSha256OfTheBytes) {
  std::string everyByte;
  for (int i = 0; i < 768; ++i) everyByte += static_cast<char>(i % 256);
  struct Case {
    std::string bytes;
    const char* hash;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {everyByte, "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363"},
  };
  for (const Case& c : cases) EXPECT_EQ(ContentHash(c.bytes), c.hash) << c.bytes.size() << " bytes";
}

}  // namespace
}  // namespace zkv::compare
