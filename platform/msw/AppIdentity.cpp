// Windows: the taskbar knows the program by its executable, whose icon and
// version record it shows: nothing to do.
#include "platform/AppIdentity.h"

namespace velmora::platform {

void NameOnDesktop(const char*) {}

}  // namespace velmora::platform
