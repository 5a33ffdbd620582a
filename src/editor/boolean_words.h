// The words a check box stands for. Files spell a boolean as true/false or
// yes/no, in any letter case; a tick written back keeps the file's spelling.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zkv::editor {

// true for "true"/"yes", false for "false"/"no" (any case, blanks around
// ignored); nothing for any other text.
std::optional<bool> BooleanWordValue(std::string_view text);

// The word for `ticked` in the vocabulary and letter case of `committed`:
// "yes" gives "no", "True" gives "False", "NO" gives "YES"; a text that is no
// boolean word gives "true" or "false".
std::string BooleanWordLike(std::string_view committed, bool ticked);

}  // namespace zkv::editor
