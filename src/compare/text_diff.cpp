#include "compare/text_diff.h"

#include "compare/edit_script.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace zkv::compare {

namespace {

// Each line keeps its "\n", so a last line without one never equals the same
// text with one (as diff(1) treats it), and a "\r" stays part of its line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, stop - start));
    start = stop;
  }
  return lines;
}

// "start,count" as diff -u writes a range: ",1" left out, an empty range
// numbered by the line before it.
std::string Range(std::size_t first, std::size_t count) {
  if (count == 0) return std::to_string(first) + ",0";
  if (count == 1) return std::to_string(first + 1);
  return std::to_string(first + 1) + "," + std::to_string(count);
}

void AppendLine(std::string& out, char prefix, std::string_view line) {
  out += prefix;
  out += line;
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

// A name from a device goes into a header line: no line break may forge another line.
std::string HeaderName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}

}  // namespace

TTextDiff UnifiedDiff(std::string_view oldName, std::string_view newName, std::string_view oldText,
                      std::string_view newText, std::int32_t context) {
  TTextDiff result;
  if (oldText == newText) return result;
  const std::vector<std::string_view> a = SplitLines(oldText);
  const std::vector<std::string_view> b = SplitLines(newText);
  const std::vector<TEditStep> edits = EditScript<std::string_view, std::hash<std::string_view>>(a, b);
  const std::size_t ctx = static_cast<std::size_t>(std::max<std::int32_t>(context, 0));

  result.unified = "--- a/" + HeaderName(oldName) + "\n+++ b/" + HeaderName(newName) + "\n";
  std::size_t i = 0;
  while (i < edits.size()) {
    while (i < edits.size() && edits[i].type == TEditType::Common) ++i;
    if (i == edits.size()) break;
    // The hunk runs from `ctx` common lines before its first change to `ctx`
    // after its last; changes at most 2*ctx common lines apart share one.
    const std::size_t begin = i >= ctx ? i - ctx : 0;
    std::size_t lastChange = i;
    std::size_t j = i;
    while (j < edits.size()) {
      if (edits[j].type != TEditType::Common) {
        lastChange = j;
        ++j;
        continue;
      }
      std::size_t common = j;
      while (common < edits.size() && edits[common].type == TEditType::Common) ++common;
      if (common == edits.size() || common - j > 2 * ctx) break;
      j = common;
    }
    const std::size_t end = std::min(edits.size(), lastChange + 1 + ctx);

    std::size_t oldCount = 0;
    std::size_t newCount = 0;
    for (std::size_t k = begin; k < end; ++k) {
      if (edits[k].type != TEditType::Added) ++oldCount;
      if (edits[k].type != TEditType::Removed) ++newCount;
    }
    result.unified += "@@ -" + Range(edits[begin].oldIndex, oldCount) + " +" + Range(edits[begin].newIndex, newCount) +
                      " @@\n";
    for (std::size_t k = begin; k < end; ++k) {
      const TEditStep& e = edits[k];
      if (e.type == TEditType::Common) AppendLine(result.unified, ' ', a[e.oldIndex]);
      if (e.type == TEditType::Removed) AppendLine(result.unified, '-', a[e.oldIndex]);
      if (e.type == TEditType::Added) AppendLine(result.unified, '+', b[e.newIndex]);
    }
    ++result.hunks;
    i = end;
  }
  return result;
}

}  // namespace zkv::compare
