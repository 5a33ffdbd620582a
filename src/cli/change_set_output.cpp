/*
 * Renders one change set three ways: tab-separated lines, a unified diff on standard output, and a
 * JSON object for a send preview. The kind words and the summary sentence come from the same two
 * functions in the list and in the JSON, so both outputs agree. The two printers escape text on
 * its way to the terminal, while the JSON takes the strings unescaped and leaves quoting to its
 * library.
 */
#include "cli/change_set_output.h"

#include <algorithm>
#include <iostream>

#include "cli/terminal_text.h"

namespace zkv::cli {

namespace {

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Matches on the exact file name. It scans the parameters again for each file its callers ask
// about, so the cost grows with files times parameters.
bool HasParameterOf(const compare::TChangeSet& changes, const std::string& file) {
  return std::any_of(changes.parameters.begin(), changes.parameters.end(),
                     [&file](const compare::TParameterChange& p) { return p.file == file; });
}

}  // namespace

std::string_view ChangeKindWord(compare::TChangeKind kind) {
  switch (kind) {
    case compare::TChangeKind::Added: return "added";
    case compare::TChangeKind::Removed: return "removed";
    case compare::TChangeKind::Changed: return "changed";
  }
  // Reached only by a value outside the three enumerators; the switch has no default, yet a word
  // must still be returned.
  return "changed";
}

std::string Summary(const compare::TChangeSet& changes) {
  if (changes.Empty()) return "no change: the configuration equals the device's";
  std::string text = Counted(changes.parameters.size(), "parameter", "parameters") + " in " +
                     Counted(static_cast<std::size_t>(changes.FilesWithParameterChanges()), "file", "files");
  // Counts by the missing parameter entry and not by kind, so an added or removed file without
  // listed parameters is counted here too.
  const std::size_t textOnly = static_cast<std::size_t>(
      std::count_if(changes.files.begin(), changes.files.end(),
                    [&changes](const compare::TFileChange& f) { return !HasParameterOf(changes, f.file); }));
  // With three parameters in two files and one more file without any, the text reads "3 parameters
  // in 2 files; the text alone differs in 1 file".
  if (textOnly > 0) text += "; the text alone differs in " + Counted(textOnly, "file", "files");
  return text;
}

void PrintParameterList(const compare::TChangeSet& changes) {
  for (const compare::TFileChange& file : changes.files) {
    // A whole file is news of its own; a changed one speaks through its parameters unless only its text moved.
    if (file.kind != compare::TChangeKind::Changed || !HasParameterOf(changes, file.file)) {
      std::cout << ChangeKindWord(file.kind) << " file\t" << EscapeControls(file.file) << '\n';
    }
  }
  for (const compare::TParameterChange& p : changes.parameters) {
    // The tabs and the newline are written outside EscapeControls, so they stay real separators
    // around the escaped columns.
    std::cout << ChangeKindWord(p.kind) << '\t' << EscapeControls(p.file) << '\t' << EscapeControls(p.path) << '\t'
              << EscapeControls(p.oldValue) << '\t' << EscapeControls(p.newValue) << '\n';
  }
  std::cout << Summary(changes) << std::endl;
}

void PrintUnifiedText(const compare::TChangeSet& changes) {
  for (const compare::TFileChange& file : changes.files) {
    // A CR that ends a line moves nothing on a terminal, and the files the tool writes end every line so;
    // any other CR could overwrite what a line shows.
    std::string_view text = file.text.unified;
    // Each pass cuts one line at its CR LF: "a\r\nb\n" prints "a", then the raw pair, and leaves
    // "b\n" for the call after the loop.
    for (std::size_t end = text.find("\r\n"); end != std::string_view::npos; end = text.find("\r\n")) {
      std::cout << EscapeControlsKeepingLines(text.substr(0, end)) << "\r\n";
      text.remove_prefix(end + 2);
    }
    std::cout << EscapeControlsKeepingLines(text);
  }
  std::cout << std::flush;
}

Json SendPreviewJson(const compare::TSendPreview& preview) {
  const compare::TChangeSet& changes = preview.changes;
  Json files = Json::array();
  for (const compare::TFileChange& file : changes.files) {
    files.push_back(Json{{"kind", ChangeKindWord(file.kind)},
                         {"file", file.file},
                         {"hunks", file.text.hunks},
                         {"diff", file.text.unified}});
  }
  Json parameters = Json::array();
  for (const compare::TParameterChange& p : changes.parameters) {
    // The caption appears only here; the terminal list identifies a parameter by file and path.
    parameters.push_back(Json{{"kind", ChangeKindWord(p.kind)},
                              {"file", p.file},
                              {"path", p.path},
                              {"caption", p.caption},
                              {"old", p.oldValue},
                              {"new", p.newValue}});
  }
  return Json{{"equal", preview.Unchanged()},
              {"summary", Summary(changes)},
              {"rulesDiffer", preview.rulesDiffer},
              {"files", std::move(files)},
              {"parameters", std::move(parameters)}};
}

}  // namespace zkv::cli
