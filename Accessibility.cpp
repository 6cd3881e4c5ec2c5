#include "Accessibility.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif
#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>
#endif
#if wxUSE_ACCESSIBILITY
#include <wx/access.h>
#endif

namespace velmora {

namespace {

// Puts each caption label right before its field among the frame's children,
// and the units after the last control. Labels take no focus, so the
// focusable children keep their order: the Tab order stays. A caption that
// takes the focus (the button of the result row) keeps its place in the Tab
// order, which already puts it right before its field. Both toolkits name a
// field after the label just before it in this order: GTK links that label
// to the field (its mnemonic widget), and on Windows the order of the child
// windows, set to the same below, is where a field's name is looked for.
// No unit may stand just before a field or a button, where it would name it.
void OrderCaptionsBeforeFields(wxWindow* frame, std::initializer_list<CaptionedField> rows) {
  for (const CaptionedField& row : rows)
    if (!row.caption->CanAcceptFocusFromKeyboard())
      row.caption->MoveBeforeInTabOrder(row.field);
  for (const CaptionedField& row : rows)
    row.unit->MoveAfterInTabOrder(frame->GetChildren().GetLast()->GetData());
}

#ifdef __WXMSW__
// The toolkit moves nothing in the Windows order of the child windows (their
// z-order) for a change of Tab order: stack them as the frame lists them.
void StackChildWindowsInOrder(wxWindow* frame) {
  HWND above = HWND_TOP;
  for (wxWindow* child : frame->GetChildren()) {
    const HWND hwnd = static_cast<HWND>(child->GetHWND());
    ::SetWindowPos(hwnd, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    above = hwnd;
  }
}
#endif

#if wxUSE_ACCESSIBILITY
// Where the toolkit answers Active Accessibility itself (Windows): a field's
// standard object, but named after its caption and described by its unit.
// The order of the windows alone does not do for the result field: Windows
// searches back past the Resistance button, which is no static text, to the
// nearest label, "Thickness".
class CaptionedFieldAccessible : public wxAccessible {
 public:
  explicit CaptionedFieldAccessible(const CaptionedField& row)
      : wxAccessible(row.field),
        name_(row.caption->GetLabelText()),
        description_(row.unit->GetLabelText()) {}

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
#endif

#ifdef __WXGTK__
// The toolkit has no accessibility interface on GTK: set the field's name,
// its description (the unit) and the relations both ways on the accessible
// objects of the GTK widgets, which is what AT-SPI screen readers read.
void DescribeToAtk(const CaptionedField& row) {
  AtkObject* caption = gtk_widget_get_accessible(row.caption->GetHandle());
  AtkObject* field = gtk_widget_get_accessible(row.field->GetHandle());
  atk_object_set_name(field, row.caption->GetLabelText().utf8_str());
  atk_object_set_description(field, row.unit->GetLabelText().utf8_str());
  atk_object_add_relationship(caption, ATK_RELATION_LABEL_FOR, field);
  atk_object_add_relationship(field, ATK_RELATION_LABELLED_BY, caption);
}
#endif

}  // namespace

void NameFieldsForScreenReaders(wxWindow* frame, std::initializer_list<CaptionedField> rows) {
  OrderCaptionsBeforeFields(frame, rows);
#ifdef __WXMSW__
  StackChildWindowsInOrder(frame);
#endif
#if wxUSE_ACCESSIBILITY
  for (const CaptionedField& row : rows)
    row.field->SetAccessible(new CaptionedFieldAccessible(row));
#endif
#ifdef __WXGTK__
  for (const CaptionedField& row : rows)
    DescribeToAtk(row);
#endif
}

}  // namespace velmora
