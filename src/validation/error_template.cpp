/*
 * Builds an error text by copying the template from left to right and replacing each macro name it
 * meets with the matching argument. The scan position moves only through the template, never
 * through the output.
 */
#include "validation/error_template.h"

#include <array>
#include <utility>

namespace zkv {

std::string ExpandErrorTemplate(std::string_view templ, const TErrorArguments& args) {
  // The table below holds views, so the two numbers need named strings that outlive the loop.
  const std::string index = std::to_string(args.ElementIndex);
  const std::string line = std::to_string(args.LineNumber);
  // Longer names before the names they begin with.
  const std::array<std::pair<std::string_view, std::string_view>, 9> macros{{
      {"$ERRSTR", args.ListText},
      {"$CONFNAME", args.ConfName},
      {"$PARAMPATH", args.ParamPath},
      {"$PARAMVALARR", args.ElementValue},
      {"$PARAMVAL", args.Value},
      {"$PARAMLINE", line},
      {"$ARRINDX", index},
      {"$MIN", args.Min},
      {"$MAX", args.Max},
  }};
  std::string out;
  out.reserve(templ.size());
  std::size_t scan = 0;
  while (scan < templ.size()) {
    const auto dollar = templ.find('$', scan);
    if (dollar == std::string_view::npos) break;
    out.append(templ.substr(scan, dollar - scan));
    const std::string_view rest = templ.substr(dollar);
    bool replaced = false;
    for (const auto& [name, text] : macros) {
      if (rest.starts_with(name)) {
        out.append(text);
        scan = dollar + name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      // Steps over this one sign only, so a macro right behind it is still found: with Min "1",
      // "$$MIN" becomes "$1".
      out.push_back('$');
      scan = dollar + 1;
    }
  }
  if (scan < templ.size()) out.append(templ.substr(scan));
  return out;
}

}  // namespace zkv
