#pragma once

namespace kestrova::host {

/// Has every font drawn from its outlines, never from embedded bitmap strikes (UMing, the
/// interface face, carries pixel strikes for 11–16 px that look jagged beside the
/// anti-aliased outlines of everything else). On systems that choose fonts with fontconfig
/// the program reads the system's configuration plus one rule of its own; elsewhere it
/// changes nothing. Call before anything touches fonts (before QApplication).
void preferOutlineGlyphs();

}  // namespace kestrova::host
