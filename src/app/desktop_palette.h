// The colours of what the window draws itself (glyphs, status texts), taken
// from the palette so a dark desktop theme stays readable; and a dark palette
// on request (ZKV_PALETTE=dark), for platforms without a theme such as a
// screenshot run.
#pragma once

#include <QColor>
#include <QPalette>

namespace zkv::app {

// Whether the palette's window background is dark.
bool IsDarkPalette(const QPalette& palette);

// The outline of the drawn glyphs: dark on a light window, light on a dark one.
QColor GlyphInk(const QPalette& palette);

// An error text readable on the palette's window background.
QColor ErrorTextColour(const QPalette& palette);

// With ZKV_PALETTE=dark, the application takes a dark palette (Fusion style).
void ApplyPaletteFromEnvironment();

}  // namespace zkv::app
