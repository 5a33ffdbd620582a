// The names by which the panel's row controls are found again: a parameter's
// name with the characters that cannot stand in a control name replaced by
// markers. Decoding is not exact: a name that already holds a marker
// ("a_DOT_b") decodes to another name ("a.b"), so rows also keep their node's
// path and nothing is looked up by a decoded name.
#pragma once

#include <string>
#include <string_view>

namespace zkv::editor {

std::string EncodeControlName(std::string_view name);
std::string DecodeControlName(std::string_view name);

// Prefixes of a row's "..." and "-" buttons, followed by the control name.
inline constexpr std::string_view kOpenButtonPrefix = "BTN_O_";
inline constexpr std::string_view kDeleteButtonPrefix = "BTN_D_";

}  // namespace zkv::editor
