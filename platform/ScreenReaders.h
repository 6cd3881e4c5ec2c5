// What screen readers read of the window's fields, told through each
// desktop's own accessibility interface.
#pragma once

class wxString;
class wxTextCtrl;
class wxWindow;

namespace velmora::platform {

// Stacks the frame's child windows in the order in which the frame lists
// them, where screen readers look in that order for the label of a field.
void StackChildWindows(wxWindow* frame);

// Gives `field` the name and the description that screen readers say for
// it, and ties it to `caption`, the control that names it.
void DescribeField(wxWindow* caption, wxWindow* field, const wxString& name,
                   const wxString& description);

// Tells screen readers about the text just written into `field`, which does
// not have the focus, with the field's description after it or alone.
void ReadOutValue(wxTextCtrl* field, bool withDescription);

}  // namespace velmora::platform
