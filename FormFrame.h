// A fixed-size window that shows a form laid out in pixels, and what it needs
// from each desktop so that the form designer's pixels stay plain: the form
// derives from it and places its controls and itself as the designer says.
#pragma once

#include "platform/WindowFrame.h"

#include <wx/frame.h>

class FormFrame : public wxFrame, private velmora::platform::FrameEvents {
 public:
  FormFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
            const wxSize& size, long style);

 protected:
  // The form's pixels, drawn for text at 96 dpi, at the resolution the text
  // is drawn at.
  int Scaled(int pixels) const;
  wxPoint Scaled(const wxPoint& pixels) const;
  wxSize Scaled(const wxSize& pixels) const;
  // The whole window, frame included, given `size` (the form's pixels) and
  // centred on the work area of the display holding `place`; and so again
  // whenever the window manager reports another frame, as some report a
  // first guess before they draw the frame of a window of fixed size.
  void PlaceOnScreen(const wxPoint& place, const wxSize& size);

 private:
  // The window's size counts the whole frame that the window manager draws
  // around it, whatever the toolkit has counted of it.
  void DoGetSize(int* width, int* height) const override;
  void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
  // Labels fit themselves to their text in their own font, whatever font the
  // desktop gives text by default.
  void AddChild(wxWindowBase* child) override;
  // Where the whole window belongs, and putting it there.
  wxRect Target() const;
  void Place();
  // Reads the frame that the window manager reports.
  void CountFrame();
  void FrameReported() override;
  void Realized() override;
  void OnShow(wxShowEvent& event);
  void OnDPIChanged(wxDPIChangedEvent& event);
  void OnCharHook(wxKeyEvent& event);

  wxPoint place_;
  wxSize size_;
  // The frame the window manager reports (both sides, top and bottom
  // together), and how much of it the toolkit's sizes leave out.
  wxSize frame_;
  wxSize uncountedFrame_;

  DECLARE_EVENT_TABLE()
};
