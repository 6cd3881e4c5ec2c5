// The program's name on the desktop.
#pragma once

namespace velmora::platform {

// Gives the program the name `appId` by which the desktop finds its entry,
// and with it the icon for its windows. Called before the toolkit starts.
void NameOnDesktop(const char* appId);

}  // namespace velmora::platform
