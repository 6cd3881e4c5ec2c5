#include "Accessibility.h"

#include "TraceResistance.h"
#include "platform/ScreenReaders.h"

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

}  // namespace

void NameFieldsForScreenReaders(wxWindow* frame, std::initializer_list<CaptionedField> rows) {
  OrderCaptionsBeforeFields(frame, rows);
  platform::StackChildWindows(frame);
  for (const CaptionedField& row : rows)
    platform::DescribeField(row.caption, row.field, row.caption->GetLabelText(),
                            UnitInWords(row.unit->GetLabelText()));
}

// A resistance with its unit, the error text alone.
void ReadOutResult(wxTextCtrl* field) {
  platform::ReadOutValue(field, field->GetValue().ToStdWstring() != kErrorText);
}

}  // namespace velmora
