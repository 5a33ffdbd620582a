// What a save writes reads back as what the model holds. A random text is set
// as a name, a value, a dash item, a flow item or a block's text, starting
// from a plain, single-quoted, double-quoted or block original; saved by the
// preserving or the generating writer; and read back. Where the model's check
// lets the text through, the edit must succeed; where an edit succeeds, the
// file must read back as the model holds it, its neighbours unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "model/delimited_text.h"
#include "model/key_compare.h"
#include "model/scalar_writing.h"
#include "model/yaml_file.h"
#include "model/yaml_writer.h"

namespace {

using zkv::TCatYAMLNestedObject;
using zkv::TScalarPlace;
using zkv::TYAMLFile;

[[noreturn]] void Fail(const char* what, std::string_view value, const std::string& text) {
  std::fprintf(stderr, "%s\nvalue: [%.*s]\nsaved:\n%s\n", what, static_cast<int>(value.size()), value.data(),
               text.c_str());
  std::abort();
}

enum class Mode { Key, Value, DashItem, FlowItem, BlockText, Count };

// The fixture for a mode and an original style: "a:k" is set, "a:n" and "z" stay.
std::string Fixture(Mode mode, unsigned style) {
  static const char* const kValues[] = {"v", "'v'", "\"v\"", "|\n    t\n"};
  static const char* const kKeys[] = {"k", "'k'", "\"k\"", "k"};
  switch (mode) {
    case Mode::Key:
      return std::string("a:\n  ") + kKeys[style] + ":\n    c: 1\n  n: 1\nz: 2\n";
    case Mode::Value:
    case Mode::BlockText:
      return std::string("a:\n  k: ") + kValues[style] + (style == 3 ? "" : "  # c\n") + "  n: 1\nz: 2\n";
    case Mode::DashItem:
      return style % 2 == 0 ? "a:\n  k:\n  - x\n  - 'y'\n  n: 1\nz: 2\n" : "a:\n  k:\n    - \"x\"\n  n: 1\nz: 2\n";
    case Mode::FlowItem:
      return style % 2 == 0 ? "a:\n  k: [x, 'y']  # c\n  n: 1\nz: 2\n" : "a:\n  k: [\"x\"]\n  n: 1\nz: 2\n";
    case Mode::Count:
      break;
  }
  return std::string();
}

const TCatYAMLNestedObject* Child(const TCatYAMLNestedObject* parent, std::string_view name) {
  if (parent == nullptr) return nullptr;
  for (const TCatYAMLNestedObject* child : parent->Children) {
    if (child->Name.view() == name) return child;
  }
  return nullptr;
}

const TCatYAMLNestedObject* Root(const TYAMLFile& file, std::string_view name) {
  for (const TCatYAMLNestedObject* root : file.Roots()) {
    if (root->Name.view() == name) return root;
  }
  return nullptr;
}

// What a node holds as the user sees it.
std::string Held(const TCatYAMLNestedObject& node) {
  std::string held = node.IsArray ? "list " + zkv::ArrayItemsText(node.RawValue.view()) : "value " + node.Value.str();
  if (node.IsBlock) held = "block " + held;
  return held;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 512) return 0;
  const auto mode = static_cast<Mode>(data[0] % static_cast<unsigned>(Mode::Count));
  const unsigned style = (data[0] / 5) % 4;
  const bool preserving = (data[0] / 20) % 2 == 0;
  const std::string_view value(reinterpret_cast<const char*>(data + 1), size - 1);

  TYAMLFile file;
  file.LoadFromText(Fixture(mode, style), "fuzz.yaml");
  const TCatYAMLNestedObject* a = Root(file, "a");
  const TCatYAMLNestedObject* k = a != nullptr && !a->Children.empty() ? a->Children[0] : nullptr;
  if (k == nullptr) Fail("fixture not read", value, Fixture(mode, style));
  const std::string path = "a:" + k->Name.str();

  std::int32_t code = 0;
  bool allowed = false;
  switch (mode) {
    case Mode::Key:
      // Two siblings of one name are the caller's to prevent (the window refuses it).
      if (zkv::KeysMatchLoosely(value, "n")) return 0;
      allowed = zkv::NameError(value).empty();
      code = file.EditNode(path, std::nullopt, std::string(value));
      break;
    case Mode::Value:
      allowed = zkv::ValueError(value, TScalarPlace::BlockValue).empty();
      code = file.EditNode(path, zkv::ScalarAsWritten(value), std::nullopt);
      break;
    case Mode::DashItem:
    case Mode::FlowItem: {
      // A list keeps its kind; its items must fit both kinds of list.
      allowed = zkv::ValueError(value, TScalarPlace::DashItem).empty() &&
                zkv::ValueError(value, TScalarPlace::FlowItem).empty();
      const std::string raw =
          zkv::JoinDelimited(std::vector<std::string>{zkv::ScalarAsWritten(value, TScalarPlace::DashItem), "y"});
      code = file.EditNode(path, raw, std::nullopt);
      break;
    }
    case Mode::BlockText:
      code = file.EditNode(path, (style % 2 == 0 ? "|\r\n" : ">-\r\n") + std::string(value), std::nullopt);
      break;
    case Mode::Count:
      break;
  }
  if (allowed && code != 0) Fail("the check let it through but the edit was refused", value, "");
  if (code != 0) return 0;

  // The model holds the edit as the user meant it, where the check let it through.
  const std::string name = mode == Mode::Key ? std::string(value) : k->Name.str();
  const TCatYAMLNestedObject* held = Child(Root(file, "a"), name);
  if (held == nullptr) Fail("edited node lost in the model", value, "");
  if (allowed && mode == Mode::Value && held->Value.view() != value) Fail("value not held as typed", value, "");
  if (allowed && (mode == Mode::DashItem || mode == Mode::FlowItem) &&
      zkv::ArrayItemsText(held->RawValue.view()) != zkv::JoinDelimited(std::vector<std::string>{std::string(value), "y"})) {
    Fail("items not held as typed", value, "");
  }
  const std::string before = Held(*held);

  std::string text;
  if (preserving) {
    text = file.PreservedText();
  } else {
    file.Generate();
    text = file.Lines().TerminatedByCrLf();
  }
  TYAMLFile again;
  again.LoadFromText(text, "fuzz.yaml");
  const TCatYAMLNestedObject* read = Child(Root(again, "a"), name);
  if (read == nullptr) Fail("edited node not read back", value, text);
  if (Held(*read) != before) Fail(("read back as " + Held(*read) + " instead of " + before).c_str(), value, text);
  if (mode == Mode::Key && Child(read, "c") == nullptr) Fail("renamed node lost its child", value, text);
  const TCatYAMLNestedObject* n = Child(Root(again, "a"), "n");
  const TCatYAMLNestedObject* z = Root(again, "z");
  if (n == nullptr || n->Value != "1" || z == nullptr || z->Value != "2") Fail("a neighbour changed", value, text);
  return 0;
}
