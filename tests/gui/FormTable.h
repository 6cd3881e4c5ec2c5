// The form as it is drawn at 96 dpi: each control's window name, class, id,
// text, place and size, in the order of creation.
#pragma once

#include <wx/gdicmn.h>

struct ControlRow {
  const char* name;
  const char* kind;
  int id;
  const wchar_t* text;
  wxPoint position;
  wxSize size;  // wxDefaultSize: the label's natural size
};

inline const ControlRow kControls[] = {
    {"WxButton3", "wxButton", 1014, L"Clear", {256, 184}, {50, 40}},
    {"WxButton2", "wxButton", 1013, L"About", {256, 8}, {50, 40}},
    {"WxStaticText7", "wxStaticText", 1012, L"\u03A9", {204, 240}, wxDefaultSize},
    {"WxButton1", "wxButton", 1011, L"Resistance", {8, 240}, {75, 25}},
    {"WxStaticText6", "wxStaticText", 1010, L"\u00B5m", {204, 152}, wxDefaultSize},
    {"WxStaticText5", "wxStaticText", 1009, L"Thickness", {8, 152}, wxDefaultSize},
    {"WxStaticText4", "wxStaticText", 1008, L"mm", {204, 84}, wxDefaultSize},
    {"WxStaticText3", "wxStaticText", 1007, L"Width", {8, 84}, wxDefaultSize},
    {"WxStaticText2", "wxStaticText", 1006, L"mm", {204, 16}, wxDefaultSize},
    {"WxStaticText1", "wxStaticText", 1005, L"Length", {8, 16}, wxDefaultSize},
    {"WxEdit4", "wxTextCtrl", 1004, L"", {96, 240}, {100, 20}},
    {"WxEdit3", "wxTextCtrl", 1003, L"", {96, 152}, {100, 20}},
    {"WxEdit2", "wxTextCtrl", 1002, L"", {96, 84}, {100, 20}},
    {"WxEdit1", "wxTextCtrl", 1001, L"", {96, 16}, {100, 20}},
};

