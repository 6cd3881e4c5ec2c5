#include "Accessibility.h"

#include "TraceResistance.h"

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

// A unit as a screen reader should say it: speech synthesizers read the
// symbols as letters ("em em", "mu m", "omega").
wxString UnitInWords(const wxString& unit) {
  static const struct {
    const wchar_t* symbol;
    const wchar_t* words;
  } kUnits[] = {{L"mm", L"millimetres"}, {L"\u00B5m", L"micrometres"}, {L"\u03A9", L"ohms"}};
  for (const auto& known : kUnits)
    if (unit == known.symbol)
      return known.words;
  return unit;
}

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
        description_(UnitInWords(row.unit->GetLabelText())) {}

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
  atk_object_set_description(field, UnitInWords(row.unit->GetLabelText()).utf8_str());
  atk_object_add_relationship(caption, ATK_RELATION_LABEL_FOR, field);
  atk_object_add_relationship(field, ATK_RELATION_LABELLED_BY, caption);
}

// Orca up to version 43 presents a change of the description of the object
// that has the focus, and only that: the focused object says the message by
// taking it as its description for a moment. ATK tells nothing of a
// description's first setting, so one the object does not have yet becomes
// the empty text first. Orca 48 reads the description anew when the change
// comes to it, finds it as before and says nothing; it presents the focused
// object's announcement instead (ATK's "announcement" signal, from ATK 2.46
// on), which Orca 43 does not listen to. So each Orca says it once.
void SayThroughTheFocus(const wxString& message) {
  wxWindow* focus = wxWindow::FindFocus();
  if (!focus)
    return;
  AtkObject* focused = gtk_widget_get_accessible(focus->GetHandle());
  const gchar* before = atk_object_get_description(focused);
  const wxString kept = before ? wxString::FromUTF8(before) : wxString();
  if (!before)
    atk_object_set_description(focused, "");
  atk_object_set_description(focused, message.utf8_str());
  atk_object_set_description(focused, kept.utf8_str());
  // An ATK older than 2.46 has no such signal, and would warn of it.
  if (g_signal_lookup("announcement", ATK_TYPE_OBJECT) != 0)
    g_signal_emit_by_name(focused, "announcement", message.utf8_str().data());
}

// GTK tells of a new focus twice, and Orca drops the first as a duplicate.
// A field that gets the focus selects its text and puts the caret at its end;
// reported between the two, that caret move takes Orca to the field without
// naming it, and it reads only "0.014743 selected". With the caret at the end
// already, the focus moves no caret. A text wider than the field would then
// show its end instead of its beginning: such a text keeps its caret.
void PutCaretWhereTheFocusWill(wxTextCtrl* field) {
  GtkEntry* entry = GTK_ENTRY(field->GetHandle());
  GdkRectangle area;
  gtk_entry_get_text_area(entry, &area);
  int width = 0;
  pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &width, nullptr);
  if (width <= area.width)
    field->SetInsertionPointEnd();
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

void ReadOutResult(wxTextCtrl* field) {
#ifdef __WXGTK__
  PutCaretWhereTheFocusWill(field);
  const wxString text = field->GetValue();
  AtkObject* accessible = gtk_widget_get_accessible(field->GetHandle());
  SayThroughTheFocus(text.ToStdWstring() == kErrorText
                         ? text
                         : text + " " + wxString::FromUTF8(atk_object_get_description(accessible)));
#endif
#if wxUSE_ACCESSIBILITY
  // Windows screen readers learn of the new value of the field.
  wxAccessible::NotifyEvent(wxACC_EVENT_OBJECT_VALUECHANGE, field, wxOBJID_CLIENT, wxACC_SELF);
#endif
}

}  // namespace velmora
