#pragma once

namespace kestrova::host {

/// Has the interface face drawn from its outlines, never from embedded bitmap strikes.
/// UMing, the interface face, carries pixel strikes for 11–16 px that look jagged beside the
/// anti-aliased outlines of everything else, and the web engine draws a font's strikes
/// whatever fontconfig says about them. So on systems that choose fonts with fontconfig the
/// program reads the system's configuration plus a few lines of its own: the system's copy of
/// UMing (the collection with the strikes) is set aside and the outline-only face takes its
/// place: the one in the resource folder beside the program, or else a copy of the one the
/// program carries, written once into its cache folder. Elsewhere it changes nothing. Call
/// before anything touches fonts (before QApplication).
void preferOutlineGlyphs();

}  // namespace kestrova::host
