// TYAMLFile: loading, path lookup and the tree operations.
#include "model/yaml_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <sstream>
#include <unordered_set>

#include "model/delimited_text.h"
#include "model/key_compare.h"
#include "model/scalar_writing.h"
#include "model/text_lines.h"
#include "model/yaml_reader.h"

namespace zkv {

namespace {

bool ReadWholeFile(const std::string& fileName, std::string& bytes) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  // A configuration file larger than a file record can carry is not one.
  std::error_code ec;
  const auto size = std::filesystem::file_size(fileName, ec);
  if (ec || size > static_cast<std::uintmax_t>(INT32_MAX)) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  bytes = std::move(buffer).str();
  return true;
}

bool FileExists(const std::string& fileName) {
  std::error_code ec;
  const auto status = std::filesystem::status(fileName, ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::string NamePart(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryPart(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads exactly `length` bytes in bounded chunks, so that a lying length
// cannot make us allocate more than the stream really holds.
bool ReadExactly(std::istream& in, std::int32_t length, std::string& out) {
  out.clear();
  if (length < 0) return false;
  constexpr std::size_t kChunk = 1 << 20;
  std::size_t left = static_cast<std::size_t>(length);
  while (left > 0) {
    const std::size_t want = std::min(left, kChunk);
    const std::size_t before = out.size();
    out.resize(before + want);
    in.read(out.data() + before, static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got != want) {
      out.resize(before + got);
      return false;
    }
    left -= want;
  }
  return true;
}

// A block value as EditNode takes it: its header, CR LF, and its text.
bool IsBlockForm(std::string_view raw) {
  return !raw.empty() && (raw[0] == '|' || raw[0] == '>') && raw.find("\r\n") != std::string_view::npos;
}

// `raw` (a value as written) as the writers can write it so that it reads
// back as the value it means; none, and why in `error`, when it cannot be.
std::optional<std::string> WritableRawValue(std::string_view raw, bool array, std::string& error) {
  if (array) {
    if (TrimBlanks(raw).empty()) return std::string();
    std::vector<std::string> items = SplitDelimited(raw);
    for (std::string& item : items) {
      // A list is written with dashes or in brackets, as the file had it.
      std::optional<std::string> dash = TokenFor(item, TScalarPlace::DashItem);
      if (!dash || !TokenFor(*dash, TScalarPlace::FlowItem)) {
        error = ItemsError({RemoveDoubleQuotes(item)});
        return std::nullopt;
      }
      item = std::move(*dash);
    }
    return JoinDelimited(items);
  }
  if (IsBlockForm(raw)) {
    std::string block(raw);
    if (!block.ends_with("\r\n")) block.append("\r\n");
    // Empty lines at the end are no text of a block that does not keep them
    // ("|", ">-"): the file holds them as blank lines after it.
    const std::size_t headerEnd = block.find("\r\n");
    if (!BlockHeaderKeeps(std::string_view(block).substr(0, headerEnd))) {
      while (block.size() > headerEnd + 2) {
        const std::size_t last = block.rfind("\r\n", block.size() - 3);
        const std::string_view line = std::string_view(block).substr(last + 2, block.size() - last - 4);
        if (!line.empty() || last < headerEnd) break;
        block.resize(last + 2);
      }
    }
    if (!ReadsBackAsBlock(block)) {
      error = "the text would not read back as it stands under its header (its first line may not start with a blank)";
      return std::nullopt;
    }
    return block;
  }
  std::optional<std::string> token = TokenFor(raw, TScalarPlace::BlockValue);
  if (!token) error = ValueError(RemoveDoubleQuotes(raw), TScalarPlace::BlockValue);
  return token;
}

}  // namespace

TYAMLFile::TYAMLFile() = default;
TYAMLFile::~TYAMLFile() = default;

void TYAMLFile::Clear() {
  lines_.clear();
  roots_ = TCatObjects();
  pathList_.clear();
  collections_.clear();
  trailing_.clear();
  keptLines_.clear();
  macroKeys_ = nullptr;
  ++changeCount_;
  ++structureGeneration_;
}

bool TYAMLFile::BeginStructureChange() {
  if (structureHeld_ > 0) return false;
  ++changeCount_;
  ++structureGeneration_;
  return true;
}

void TYAMLFile::ForgetCollectionMembers(const TCatYAMLNestedObject& node) {
  if (collections_.empty()) return;
  std::unordered_set<const TCatYAMLNestedObject*> gone;
  std::vector<const TCatYAMLNestedObject*> pending{&node};
  while (!pending.empty()) {
    const TCatYAMLNestedObject* next = pending.back();
    pending.pop_back();
    if (next->InCollection) gone.insert(next);
    for (const TCatYAMLNestedObject* child : next->Children) pending.push_back(child);
  }
  if (gone.empty()) return;
  for (const auto& collection : collections_) {
    std::erase_if(collection->Members, [&](const TCatYAMLNestedObject* member) { return gone.contains(member); });
  }
}

void TYAMLFile::TakeBytes(std::string bytes) {
  TFileEncoding encoding = TFileEncoding::Utf8;
  std::string text = DecodeFileBytes(bytes, &encoding);
  source_.Keep(std::move(bytes), text, encoding);
  sourceFresh_ = true;
  lines_ = TTextLines::Split(std::move(text));
}

void TYAMLFile::SetNames(const std::string& fileName, const std::string& directory) {
  fileName_ = fileName;
  directory_ = directory;
}

std::int32_t TYAMLFile::LoadFromFile(const std::string& fileName) {
  std::string bytes;
  if (!FileExists(fileName) || !ReadWholeFile(fileName, bytes)) return -1;
  Clear();
  TakeBytes(std::move(bytes));
  if (Parse() == 0) return -2;
  SetNames(NamePart(fileName), DirectoryPart(fileName));
  return 0;
}

std::int32_t TYAMLFile::LoadFromFileWithRules(const std::string& fileName, TYAMLFile* rules) {
  std::string bytes;
  if (!FileExists(fileName) || !ReadWholeFile(fileName, bytes)) return -3;
  Clear();
  TakeBytes(std::move(bytes));
  if (rules == nullptr) return -2;
  SetNames(NamePart(fileName), DirectoryPart(fileName));
  rules_ = rules;
  return Parse() == 0 ? -1 : 0;
}

std::int32_t TYAMLFile::LoadFromText(std::string_view text, const std::string& name) {
  Clear();
  TakeBytes(std::string(text));
  SetNames(name, name);
  return Parse() == 0 ? -1 : 0;
}

std::int32_t TYAMLFile::LoadFromStream(std::istream& stream, const FileRecordHeader& header) {
  std::string text;
  if (!ReadExactly(stream, header.TextLength, text)) return -5;
  Clear();
  TakeBytes(std::move(text));
  if (Parse() == 0) return -1;
  SetNames(header.FileName, header.Directory);
  return 0;
}

std::int32_t TYAMLFile::LoadFromStreamWithRules(std::istream& stream, TYAMLFile* rules,
                                                const FileRecordHeader& header) {
  if (rules == nullptr) return -2;
  std::string text;
  if (!ReadExactly(stream, header.TextLength, text)) return -5;
  Clear();
  rules_ = rules;
  SetNames(header.FileName, header.Directory);
  TakeBytes(std::move(text));
  return Parse() == 0 ? -1 : 0;
}

std::int32_t TYAMLFile::Parse() {
  // Reading with rules runs visible-name and list scripts.
  const TScriptOperation operation;
  ++changeCount_;
  ++structureGeneration_;
  // Lines set by hand and parsed again are not the bytes kept by the last load.
  if (!sourceFresh_) source_.Drop();
  sourceFresh_ = false;
  deletedSourceLines_.clear();
  roots_ = TCatObjects();
  trailing_.clear();
  keptLines_.clear();
  // The reader meets siblings one after another: the walks to their parent
  // are remembered while it runs.
  readMemo_ = std::make_unique<TRuleWalkMemo>();
  struct DropMemo {
    std::unique_ptr<TRuleWalkMemo>& memo;
    ~DropMemo() { memo.reset(); }
  } dropMemo{readMemo_};
  TYAMLReader reader(*this);
  const std::int32_t roots = reader.Run();
  sourceChangeCount_ = changeCount_;
  sourceNumbered_ = lines_.size() < TCatYAMLNestedObject::kMaxSourceLine;
  return roots;
}

std::string TYAMLFile::GetText() const { return lines_.JoinedByCrLf(); }

// Segment by segment, each compared loosely; the last must then equal the key exactly.
std::int32_t TYAMLFile::FindNode(std::string_view path, TCatYAMLNestedObject*& node) const {
  std::string_view last;
  TCatYAMLNestedObject* found = WalkLoose(roots_, path, &last);
  if (found == nullptr || found->Name.view() != last) return -1;
  node = found;
  return 0;
}

TCatYAMLNestedObject* TYAMLFile::FindNode(std::string_view path) const {
  TCatYAMLNestedObject* node = nullptr;
  return FindNode(path, node) == 0 ? node : nullptr;
}

TText TYAMLFile::GetValue(std::string_view path) const {
  const TCatYAMLNestedObject* node = FindNode(path);
  return node ? node->Value : TText();
}

// The walk used to change the tree: every segment compared exactly.
TCatYAMLNestedObject* TYAMLFile::WalkExact(std::string_view path) const {
  if (path.empty()) return nullptr;
  TCatYAMLNestedObject* found = nullptr;
  const TCatObjects* list = &roots_;
  std::string_view rest = path;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view segment = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    found = list->FindExact(segment);
    if (found == nullptr) return nullptr;
    list = &found->Children;
  }
  return found;
}

std::int32_t TYAMLFile::AddNode(std::string_view parentPath, const TCatYAMLNestedObject& templ) {
  TCatYAMLNestedObject* parent = WalkExact(parentPath);
  if (parent == nullptr) return -1;
  // What is added is written as EditNode writes an edit.
  std::string error = NameError(templ.Name.view());
  const std::optional<std::string> raw =
      error.empty() ? WritableRawValue(templ.Value.view(), templ.IsArray, error) : std::nullopt;
  if (!raw) return -2;
  if (!BeginStructureChange()) return -1;

  const std::string path = std::string(parentPath) + ":" + templ.Name;
  auto owned = std::make_unique<TCatYAMLNestedObject>();
  TCatYAMLNestedObject* node = owned.get();
  node->Name = templ.Name;
  node->RawValue = *raw;
  node->IsArray = templ.IsArray;
  node->IsBlock = !node->IsArray && IsBlockForm(*raw);
  node->Value = node->IsBlock ? raw->substr(raw->find("\r\n") + 2) : RemoveDoubleQuotes(*raw);
  node->Path = path;
  parent->Children.Append(std::move(owned));

  ProcessMacros(node);
  EvaluateRuleAttributes(node, path, AttributeOrder::Added);

  // File the new path behind the parent's existing descendants. The prefix test
  // is "begins with": "contains" would file a child of eth0 among veth0's entries.
  const std::string prefix = std::string(parentPath) + ":";
  auto startsWithPrefix = [&](const TText& e) { return e.starts_with(prefix); };
  auto first = std::find_if(pathList_.begin(), pathList_.end(), startsWithPrefix);
  if (first != pathList_.end()) {
    auto it = first;
    while (it != pathList_.end() && startsWithPrefix(*it)) ++it;
    pathList_.insert(it, node->Path);
    return 0;
  }
  auto own = std::find_if(pathList_.begin(), pathList_.end(), [&](const TText& e) { return e == parentPath; });
  if (own != pathList_.end()) {
    pathList_.insert(own + 1, node->Path);
    return 0;
  }
  return -1;  // attached to the tree but not listed, so not written
}

std::int32_t TYAMLFile::DeleteNode(std::string_view path) {
  const auto colon = path.rfind(':');
  const std::string_view parentPath = colon == std::string_view::npos ? std::string_view() : path.substr(0, colon);
  const std::string_view name = colon == std::string_view::npos ? path : path.substr(colon + 1);
  TCatYAMLNestedObject* parent = FindNode(parentPath);
  if (parent == nullptr) return -1;
  TCatYAMLNestedObject* child = parent->Children.FindExact(name);
  if (child == nullptr || !BeginStructureChange()) return -1;
  // A list item's members are listed apart from the tree: none may outlive its node.
  ForgetCollectionMembers(*child);
  if (child->SourceLine != 0) deletedSourceLines_.push_back(static_cast<std::int32_t>(child->SourceLine - 1));
  parent->Children.RemoveAt(static_cast<std::size_t>(parent->Children.IndexOf(child)));

  // The entries are those of the node removed, named as the file spells them:
  // a path given as ' A :b' must not leave 'a:b' behind to be written again.
  const std::string removed = CanonicalPath(parentPath) + ":" + std::string(name);
  const std::string below = removed + ":";
  std::erase_if(pathList_, [&](const TText& e) { return e == removed || e.starts_with(below); });
  return 0;
}

std::string TYAMLFile::CanonicalPath(std::string_view path) const {
  std::string result;
  bool first = true;
  const TCatObjects* list = &roots_;
  std::string_view rest = path;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view segment = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    const TCatYAMLNestedObject* found = list != nullptr ? list->FindLoose(segment) : nullptr;
    if (!first) result.push_back(':');
    first = false;
    result.append(found != nullptr ? found->Name.view() : segment);
    list = found != nullptr ? &found->Children : nullptr;
  }
  return result;
}

std::string TYAMLFile::EditError(std::string_view path, const std::optional<std::string>& newValue,
                                 const std::optional<std::string>& newName) const {
  const TCatYAMLNestedObject* node = WalkExact(path);
  if (node == nullptr) return "no node at " + std::string(path);
  std::string error;
  if (newName) error = NameError(*newName);
  if (newValue && error.empty()) WritableRawValue(*newValue, node->IsArray, error);
  return error;
}

std::int32_t TYAMLFile::EditNode(std::string_view path, const std::optional<std::string>& newValue,
                                 const std::optional<std::string>& newName) {
  TCatYAMLNestedObject* node = WalkExact(path);
  if (node == nullptr) return -1;
  // What is written must read back as what the model holds: a value is
  // quoted where it needs it, and what cannot be written so is refused.
  std::string error;
  if (newName) error = NameError(*newName);
  std::optional<std::string> raw;
  if (newValue && error.empty()) raw = WritableRawValue(*newValue, node->IsArray, error);
  if (!error.empty()) return -2;
  if (newName) {
    if (!BeginStructureChange()) return -1;
  } else {
    ++changeCount_;
  }
  if (raw) {
    node->Value = RemoveDoubleQuotes(*raw);
    node->RawValue = *raw;
    node->ValueEdited = true;
    // A block keeps its value as the reader gives it: the text below the header.
    node->IsBlock = !node->IsArray && IsBlockForm(*raw);
    if (node->IsBlock) node->Value = raw->substr(raw->find("\r\n") + 2);
  }
  if (newName) {
    node->NameEdited = true;
    const auto colon = path.rfind(':');
    // A root has no parent part: its new path is the new name alone.
    const std::string newPath =
        colon == std::string_view::npos ? *newName : std::string(path.substr(0, colon)) + ":" + *newName;
    node->Name = *newName;
    if (colon == std::string_view::npos) {
      roots_.InvalidateIndex();
    } else if (TCatYAMLNestedObject* parent = WalkExact(path.substr(0, colon))) {
      parent->Children.InvalidateIndex();
    }
    const std::string below = std::string(path) + ":";
    for (TText& entry : pathList_) {
      if (entry == path || entry.starts_with(below)) entry = newPath + std::string(entry.view().substr(path.size()));
    }
    node->Path = newPath;
    if (node->HasRuleData()) node->EditRule().Macros.clear();
    ProcessMacros(node);
    TText visibleName = GetVisibleName(newPath, node);
    if (!visibleName.empty() || node->HasRuleData()) node->EditRule().VisibleName = std::move(visibleName);
    for (TCatYAMLNestedObject* child : node->Children) child->Path = newPath + ":" + child->Name;
  }
  return 0;
}

// Each level contributes the RuleName of the node that FindNode gives for the
// prefix ending there; a level whose prefix is not found contributes nothing.
std::string TYAMLFile::RulePathOf(std::string_view nodePath) const {
  std::string result;
  const TCatObjects* list = &roots_;
  std::string_view rest = nodePath;
  bool first = true;
  while (!rest.empty() && list != nullptr) {
    const auto colon = rest.find(':');
    const std::string_view segment = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    const TCatYAMLNestedObject* found = list->FindLoose(segment);
    if (found == nullptr) break;  // no deeper prefix can be found either
    if (found->Name.view() == segment) {
      if (!first) result.push_back(':');
      result.append(found->RuleName.view());
      first = false;
    }
    list = &found->Children;
  }
  return result;
}

}  // namespace zkv
