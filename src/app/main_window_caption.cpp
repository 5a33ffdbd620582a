// The caption: what is loaded, and whether it holds changes not yet sent or
// saved, so the engineer sees both without opening anything.
#include "app/main_window.h"

namespace zkv::app {

void Tfmain::UpdateCaption() {
  QString caption = Caption();
  if (!loadedName_.isEmpty()) caption += QStringLiteral(": ") + loadedName_;
  if (!set_.Files().empty() && baseline_.Differs(set_)) caption += QStringLiteral(" *");
  setWindowTitle(caption);
}

}  // namespace zkv::app
