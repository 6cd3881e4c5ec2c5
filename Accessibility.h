// How the calculator's text fields present themselves to screen readers.
#pragma once

#include <wx/control.h>
#include <wx/textctrl.h>

#include <initializer_list>

namespace velmora {

// One row of the form: a text field, the caption that names it (a label, or
// the button that stands in the row) and the label of its unit.
struct CaptionedField {
  wxControl* caption;
  wxWindow* field;
  wxControl* unit;
};

// Names each field of the frame after its caption and describes it by its
// unit in words, the way each platform's screen readers look for them. Call
// it once the frame's controls exist and their Tab order is set; the Tab
// order stays as it is.
void NameFieldsForScreenReaders(wxWindow* frame, std::initializer_list<CaptionedField> rows);

// Tells screen readers about the text just written into a field that does not
// have the focus: they say it with the field's unit ("0.014743 ohms"), or the
// error text alone, every time, even when it is the same as before. The focus
// stays where it is and nothing changes on screen.
void ReadOutResult(wxTextCtrl* field);

}  // namespace velmora
