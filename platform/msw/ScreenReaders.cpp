// Windows, for its screen readers, which read Active Accessibility. They
// look for a field's name in the label before it in the order of the child
// windows, which the toolkit does not change with the Tab order, and the
// toolkit answers Active Accessibility itself, through the objects that it
// is given.
#include "platform/ScreenReaders.h"

#include <wx/access.h>
#include <wx/msw/wrapwin.h>
#include <wx/textctrl.h>

static_assert(wxUSE_ACCESSIBILITY, "the toolkit for Windows is built with Active Accessibility");

namespace velmora::platform {

namespace {

// A field's standard object, but named after its caption and described by
// its unit. The order of the windows alone does not do for the result
// field: Windows searches back past the Resistance button, which is no
// static text, to the nearest label, "Thickness".
class DescribedFieldAccessible : public wxAccessible {
 public:
  DescribedFieldAccessible(wxWindow* field, const wxString& name, const wxString& description)
      : wxAccessible(field), name_(name), description_(description) {}

  wxAccStatus GetName(int childId, wxString* name) override {
    return Answer(childId, name_, name);
  }
  wxAccStatus GetDescription(int childId, wxString* description) override {
    return Answer(childId, description_, description);
  }

 private:
  // For the field itself; everything else comes from the standard object.
  static wxAccStatus Answer(int childId, const wxString& text, wxString* answer) {
    if (childId != wxACC_SELF)
      return wxACC_NOT_IMPLEMENTED;
    *answer = text;
    return wxACC_OK;
  }

  const wxString name_;
  const wxString description_;
};

}  // namespace

// Their z-order, as the frame lists them.
void StackChildWindows(wxWindow* frame) {
  HWND above = HWND_TOP;
  for (wxWindow* child : frame->GetChildren()) {
    const HWND hwnd = static_cast<HWND>(child->GetHWND());
    ::SetWindowPos(hwnd, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    above = hwnd;
  }
}

// The field's object answers for it; the caption needs nothing.
void DescribeField(wxWindow*, wxWindow* field, const wxString& name, const wxString& description) {
  field->SetAccessible(new DescribedFieldAccessible(field, name, description));
}

// Windows screen readers learn of the new value of the field, and read it as
// they read the field.
void ReadOutValue(wxTextCtrl* field, bool) {
  wxAccessible::NotifyEvent(wxACC_EVENT_OBJECT_VALUECHANGE, field, wxOBJID_CLIENT, wxACC_SELF);
}

}  // namespace velmora::platform
