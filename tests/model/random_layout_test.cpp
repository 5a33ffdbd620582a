// Property: configurations written in any of the layouts we accept (units of
// 2 and 4, dash items at the key's column or one unit deeper, lists, sequences
// of mappings, blocks, comments) are read into the intended tree, and what the
// writer makes of them reads back as the same tree.
#include <gtest/gtest.h>

#include <random>

#include "model_test_util.h"

namespace zkv {
namespace {

// Builds random configuration text and, in the same pass, the "path=value" entries that reading it
// should give. Make draws the layout settings for one document, then Mapping writes one key at a
// time and calls itself for nested mappings, appending to the text and the expected list together.
// The test loads the text, compares the tree with that list, then generates, reloads and compares
// again.
class LayoutGenerator {
 public:
  explicit LayoutGenerator(std::uint32_t seed) : gen_(seed) {}

  // Returns the text; `expected` receives the placement paths with values.
  std::string Make(std::vector<std::string>& expected) {
    // Drawn once per document, so one text never mixes units or dash styles; Mapping relies on
    // both staying fixed while it recurses.
    unit_ = Chance(2) ? 2 : 4;
    dashDeeper_ = Chance(2);
    std::string text;
    const int roots = 1 + Below(4);
    for (int r = 0; r < roots; ++r) Mapping(text, expected, "", 0, 0, 3);
    return text;
  }

 private:
  // The range is 0 to n - 1, so n must be at least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }
  bool Chance(int n) { return Below(n) == 0; }
  // The counter is not reset, so no key repeats within a generator and the paths of mapping keys
  // stay distinct.
  std::string Key() { return "k" + std::to_string(counter_++); }
  std::string Scalar() {
    static const char* values[] = {"1", "x", "\"q v\"", "10.0.0.1/24", "'s'", "a-b", "true"};
    return values[Below(7)];
  }
  // Only double quotes go: "q v" is expected bare, while 's' is expected with its single quotes.
  static std::string Unquoted(std::string v) {
    std::erase(v, '"');
    return v;
  }
  static std::string Join(const std::string& prefix, const std::string& key) {
    return prefix.empty() ? key : prefix + ":" + key;
  }

  void Mapping(std::string& text, std::vector<std::string>& expected, const std::string& prefix, int indent,
               int depth, int maxDepth) {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    const std::string key = Key();
    const std::string path = Join(prefix, key);
    // At the depth limit only kinds 0 and 1 remain, both plain scalars, which ends the recursion.
    const int kind = depth >= maxDepth ? Below(2) : Below(6);
    if (Chance(5)) text += pad + "# note\n";
    switch (kind) {
      case 0:
      case 1: {
        const std::string v = Scalar();
        text += pad + key + ": " + v + (Chance(4) ? " # c" : "") + "\n";
        expected.push_back(path + "=" + Unquoted(v));
        break;
      }
      case 2: {  // nested mapping
        text += pad + key + ":\n";
        // The parent's entry goes in before its children's, because the vectors are compared in
        // order.
        expected.push_back(path + "=");
        const int n = 1 + Below(3);
        for (int i = 0; i < n; ++i) Mapping(text, expected, path, indent + unit_, depth + 1, maxDepth);
        break;
      }
      case 3: {  // list of scalars
        text += pad + key + ":\n";
        const std::string itemPad(static_cast<std::size_t>(indent + (dashDeeper_ ? unit_ : 0)), ' ');
        const int n = 1 + Below(3);
        std::string joined;
        for (int i = 0; i < n; ++i) {
          const std::string item = "i" + std::to_string(i);
          text += itemPad + "- " + item + "\n";
          joined += (i ? "," : "") + item;
        }
        // A scalar list gives one entry with its items joined, such as "k3=i0,i1", not one entry
        // per item.
        expected.push_back(path + "=" + joined);
        break;
      }
      case 4: {  // sequence of mappings
        text += pad + key + ":\n";
        expected.push_back(path + "=");
        const int dashColumn = indent + (dashDeeper_ ? unit_ : 0);
        const std::string dashPad(static_cast<std::size_t>(dashColumn), ' ');
        // Member keys line up after "- ", two columns past the dash whatever the unit: with indent
        // 4, unit 4 and deeper dashes, the dash is at column 8 and the keys at 10.
        const std::string keyPad(static_cast<std::size_t>(dashColumn + 2), ' ');
        const int items = 1 + Below(3);
        for (int i = 0; i < items; ++i) {
          const int members = 1 + Below(3);
          for (int m = 0; m < members; ++m) {
            const std::string member = Key();
            const std::string lead = m == 0 ? dashPad + "- " : keyPad;
            if (Chance(4)) {  // a member holding a mapping of its own
              text += lead + member + ":\n";
              // Every item gets the same "(#)" mark, so only the unique member keys tell items
              // apart.
              const std::string memberPath = path + ":" + member + "(#)";
              expected.push_back(memberPath + "=");
              const std::string childPad(keyPad.size() + static_cast<std::size_t>(unit_), ' ');
              for (int c = 0, n = 1 + Below(2); c < n; ++c) {
                const std::string child = Key();
                const std::string v = Scalar();
                text += childPad + child + ": " + v + "\n";
                expected.push_back(memberPath + ":" + child + "(#)=" + Unquoted(v));
              }
              continue;
            }
            const std::string v = Scalar();
            text += lead + member + ": " + v + "\n";
            expected.push_back(path + ":" + member + "(#)=" + Unquoted(v));
          }
        }
        break;
      }
      default: {  // block scalar
        text += pad + key + ": |\n";
        const std::string inner(static_cast<std::size_t>(indent + unit_), ' ');
        text += inner + "line one\n" + inner + "line two\n";
        // Line ends are expected as CR LF though the text has LF, with the indentation removed and
        // the last line end kept.
        expected.push_back(path + "=line one\r\nline two\r\n");
        break;
      }
    }
  }

  std::mt19937 gen_;
  int unit_ = 2;
  bool dashDeeper_ = false;
  int counter_ = 0;
};

TEST(RandomLayouts, ReadAsIntendedAndStableThroughTheWriter) {
  // Fixed seeds make a failure repeatable with the same standard library; the distribution's
  // results may differ between libraries.
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    LayoutGenerator generator(seed);
    std::vector<std::string> expected;
    const std::string text = generator.Make(expected);
    auto file = test::Load(text);
    const auto tree = test::WithoutIds(test::Describe(*file));
    ASSERT_EQ(tree, expected) << "seed " << seed << "\n" << text;
    file->Generate();
    auto again = test::Load(file->GetText());
    ASSERT_EQ(test::WithoutIds(test::Describe(*again)), tree) << "seed " << seed << "\n" << file->GetText();
  }
}

}  // namespace
}  // namespace zkv
