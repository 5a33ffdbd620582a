// Helpers for model tests: load a text and describe the tree it built.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/yaml_file.h"
#include "model/yaml_reader.h"

namespace zkv::test {

// Joins lines with "\n" so fixtures read as lists of lines.
inline std::string Text(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) {
    s += l;
    s += "\n";
  }
  return s;
}

inline std::unique_ptr<TYAMLFile> Load(const std::string& text, const std::string& name = "net.yaml") {
  SeedCollectionIds(1);
  auto file = std::make_unique<TYAMLFile>();
  file->LoadFromText(text, name);
  return file;
}

// Every named node as "<placement path>=<Value>", in document order, where the
// placement path is built from the names of the nodes it actually sits under.
inline void Describe(const TCatObjects& list, const std::string& prefix, std::vector<std::string>& out) {
  for (const TCatYAMLNestedObject* n : list) {
    if (n->Name.empty()) continue;
    const std::string path = prefix.empty() ? n->Name.str() : prefix + ":" + n->Name.str();
    out.push_back(path + "=" + n->Value.str());
    Describe(n->Children, path, out);
  }
}

inline std::vector<std::string> Describe(const TYAMLFile& file) {
  std::vector<std::string> out;
  Describe(file.Roots(), "", out);
  return out;
}

inline std::vector<std::string> PathsOf(const TYAMLFile& file) {
  std::vector<std::string> out;
  for (const TText& p : file.PathList()) out.push_back(p.str());
  return out;
}

// The tree with collection ids replaced by "#", so expectations can be written down.
inline std::string WithoutIds(std::string s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(') {
      std::size_t j = i + 1;
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      if (j < s.size() && s[j] == ')' && j > i + 1) {
        out += "(#)";
        i = j;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

inline std::vector<std::string> WithoutIds(std::vector<std::string> v) {
  for (auto& s : v) s = WithoutIds(s);
  return v;
}

}  // namespace zkv::test
