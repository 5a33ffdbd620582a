// Lists of items carried as one text: items joined by ",", an item that could
// not stand alone written in double quotes with its inner quotes doubled.
// Array values travel this way between the model, the editor's boxes and the
// writer, so the three agree on what one item is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zkv {

// Joins items by ","; an item that is empty or holds a blank, a control
// character, a double quote or a comma is enclosed in double quotes with inner
// quotes doubled, so that either split below gives it back whole.
std::string JoinDelimited(const std::vector<std::string_view>& items);
std::string JoinDelimited(const std::vector<std::string>& items);

// Items separated by ","; blanks around an unquoted item are dropped but
// blanks inside it stay (a list value as the reader stored it). Always at
// least one item: an empty text is one empty item.
std::vector<std::string> SplitDelimited(std::string_view text);

// Items as a user types them into one box: outside double quotes a "," or a
// run of blanks separates items (a blank run next to a "," counts with it),
// two commas in a row give an empty item, and a text of blanks gives none.
std::vector<std::string> SplitDelimitedWords(std::string_view text);

}  // namespace zkv
