// A fixed-size window that shows a form laid out in pixels, and what it needs
// from each desktop so that the form designer's pixels stay plain: the form
// derives from it and places its controls and itself as the designer says.
#pragma once

#include <wx/frame.h>

class FormFrame : public wxFrame {
 public:
  FormFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
            const wxSize& size, long style);

 protected:
  // The form's pixels, drawn for text at 96 dpi, at the resolution the text
  // is drawn at.
  int Scaled(int pixels) const;
  wxPoint Scaled(const wxPoint& pixels) const;
  wxSize Scaled(const wxSize& pixels) const;
  // The whole window, frame included, moved to `place` and given `size` (the
  // form's pixels) in one call, then centred on the work area of the display
  // holding `place`.
  void PlaceOnScreen(const wxPoint& place, const wxSize& size);

 private:
  void Place();
  void OnShow(wxShowEvent& event);
  void OnDPIChanged(wxDPIChangedEvent& event);
  void OnCharHook(wxKeyEvent& event);
#ifdef __WXGTK__
  // The window's size with the whole frame that the window manager draws
  // around it: see UncountedFrame.
  void DoGetSize(int* width, int* height) const override;
  void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
  wxSize UncountedFrame() const;
  // The window's size is its client area's: neither the toolkit nor this
  // frame counts any frame yet.
  bool CountsNoFrame() const;
  void OnFrameReported();
  wxSize uncountedFrame_;
  // Shown before the toolkit knew of any frame: placed again once it does.
  bool placeWhenFramed_ = false;
#endif

  // Where the form asked to be placed, and its size in the form's pixels.
  wxPoint place_;
  wxSize size_;

  DECLARE_EVENT_TABLE()
};
