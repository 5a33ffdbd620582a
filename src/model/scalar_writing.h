// Writing one scalar or key so that it reads back as itself: the one place
// both writers, EditNode and every front end's check ask. What reads back is
// decided by our own reader, and where a standard YAML reader would read the
// same text differently, the text it agrees on is preferred.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkv {

// Where a scalar stands: the name of a mapping key ("name: v"), the value
// after it ("k: value"), an item of a dash list ("- item") or of a flow list
// ("[a, item]").
enum class TScalarPlace { BlockKey, BlockValue, DashItem, FlowItem };

// What our reader reads `written` as when it stands in `place`: the value the
// model stores (an item without its double quotes), or none when the reader
// would not take it as one scalar there (a comment, a list, a block, a key).
std::optional<std::string> ReadBackAs(std::string_view written, TScalarPlace place);

// `value` as it is written in `place` so that it reads back as itself: as it
// stands where that is safe, else in double quotes; none when neither does.
std::optional<std::string> WrittenScalar(std::string_view value, TScalarPlace place);

// The token `written` (a value as written, quotes kept) as it must stand in
// `place` to read back as the same value: itself where it does, else the
// value it means (its text without double quotes) written anew.
std::optional<std::string> TokenFor(std::string_view written, TScalarPlace place);

// Whether a block value (its header, CR LF, its lines each followed by CR LF)
// reads back as the same text once written under its key.
bool ReadsBackAsBlock(std::string_view raw);

// Empty when `value` can be written in `place`, else why not, for the user.
std::string ValueError(std::string_view value, TScalarPlace place);
// The same for the items of a list, each of which must fit a dash list and a
// flow list alike (a save writes a list as the file had it).
std::string ItemsError(const std::vector<std::string>& items);
// Empty when `name` can name a key (it is written as it stands), else why not.
std::string NameError(std::string_view name);

}  // namespace zkv
