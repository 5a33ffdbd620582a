// One entry of a node's "cat_allowadd" list: a kind of object that may be added below it.
#pragma once

#include "model/text.h"

namespace zkv {

struct TAddParamOpt {
  TText Name;        // template of the new object's key ("name")
  TText ParamName;   // caption of the menu item ("paramname")
  TText CatType = DefaultCatType();
  TText DefVal;      // may name a script: "$SCRIPT(name)"
  bool AddAsNode = true;
  TText DoOnClick;
  TText Hint;
  TText NamePrefix;  // literal text in front of "$INT" / "$SCRIPT" in Name
};

}  // namespace zkv
