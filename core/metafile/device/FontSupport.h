#pragma once

namespace quorvel {

// Text in metafiles needs the font database, which needs a GUI application.
// The editor has one. A program without any (a test, a command-line tool)
// gets one on the off-screen platform the first time a metafile draws text;
// false when the program has an application that is not a GUI one.
bool fontSupportAvailable();

// Ends the application that fontSupportAvailable() made, if it made one, so
// that the font database's memory is given back before the program ends.
// Programs without their own application call it before main returns; no
// metafile text may be drawn after it.
void releaseFontSupport();

} // namespace quorvel
