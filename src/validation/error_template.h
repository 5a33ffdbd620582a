// Filling in the macros of an error template ("$PARAMPATH", "$MIN"...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zkv {

struct TErrorArguments {
  std::string_view ListText;      // $ERRSTR
  std::string_view ConfName;      // $CONFNAME
  std::string_view ParamPath;     // $PARAMPATH
  std::string_view Value;         // $PARAMVAL
  std::string_view ElementValue;  // $PARAMVALARR
  std::int32_t ElementIndex = -1; // $ARRINDX
  std::string_view Min;           // $MIN
  std::string_view Max;           // $MAX
  std::int32_t LineNumber = -1;   // $PARAMLINE
};

// One pass over the template: inserted text is never examined again, so a
// value that itself reads "$MIN" stays as it is, and a "$" that begins no
// macro name is kept. "$PARAMVALARR" is taken before "$PARAMVAL".
std::string ExpandErrorTemplate(std::string_view templ, const TErrorArguments& args);

}  // namespace zkv
