// Windows: a label is measured in the font it is given as it gets it, so it
// fits already: nothing to do.
#include "platform/Labels.h"

namespace velmora::platform {

void KeepFittedToItsFont(wxStaticText*) {}

}  // namespace velmora::platform
