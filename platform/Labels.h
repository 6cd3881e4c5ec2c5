// Labels that fit themselves to their text.
#pragma once

class wxStaticText;

namespace velmora::platform {

// Keeps `label`, which fits itself to its text, fitted to the font it is
// given, whatever font the desktop gives text by default.
void KeepFittedToItsFont(wxStaticText* label);

}  // namespace velmora::platform
