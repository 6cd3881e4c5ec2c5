// GTK, for AT-SPI screen readers such as Orca on any Linux desktop. The
// toolkit has no accessibility interface on GTK: the names, descriptions
// and relations are set on the ATK objects of the GTK widgets, which is
// what AT-SPI screen readers read, and messages go through the focused one.
#include "platform/ScreenReaders.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>

namespace velmora::platform {

namespace {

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

}  // namespace

// GTK finds a field's label among the frame's children, not in an order of
// child windows.
void StackChildWindows(wxWindow*) {}

// The field's name and description, and the relations both ways.
void DescribeField(wxWindow* caption, wxWindow* field, const wxString& name,
                   const wxString& description) {
  AtkObject* captionObject = gtk_widget_get_accessible(caption->GetHandle());
  AtkObject* fieldObject = gtk_widget_get_accessible(field->GetHandle());
  atk_object_set_name(fieldObject, name.utf8_str());
  atk_object_set_description(fieldObject, description.utf8_str());
  atk_object_add_relationship(captionObject, ATK_RELATION_LABEL_FOR, fieldObject);
  atk_object_add_relationship(fieldObject, ATK_RELATION_LABELLED_BY, captionObject);
}

void ReadOutValue(wxTextCtrl* field, bool withDescription) {
  PutCaretWhereTheFocusWill(field);
  const wxString text = field->GetValue();
  AtkObject* accessible = gtk_widget_get_accessible(field->GetHandle());
  SayThroughTheFocus(withDescription
                         ? text + " " + wxString::FromUTF8(atk_object_get_description(accessible))
                         : text);
}

}  // namespace velmora::platform
