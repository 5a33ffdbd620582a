// A toolbar glyph on a button that is drawn again whenever the button's
// palette changes (a dark desktop theme chosen while the window is open), so
// it never keeps the colours of the palette it was first drawn for.
#pragma once

#include "app/toolbar_icons.h"

class QAbstractButton;

namespace zkv::app {

// Sets the glyph now, in the button's palette, and keeps it following that
// palette for as long as the button lives.
void ShowPaletteGlyph(QAbstractButton& button, TToolbarIcon which);

}  // namespace zkv::app
