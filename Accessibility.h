// How the calculator's text fields present themselves to screen readers.
#pragma once

#include <wx/control.h>

#include <initializer_list>

namespace velmora {

// One row of the form: a text field, the caption that names it (a label, or
// the button that stands in the row) and the label of its unit.
struct CaptionedField {
  wxControl* caption;
  wxWindow* field;
  wxControl* unit;
};

// Names each field of the frame after its caption, the way each platform's
// screen readers look for it. Call it once the frame's controls exist and
// their Tab order is set; the Tab order stays as it is.
void NameFieldsForScreenReaders(wxWindow* frame, std::initializer_list<CaptionedField> rows);

}  // namespace velmora
