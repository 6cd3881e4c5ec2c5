// The calculation's cases, from the three texts to the result text: the unit
// tests check them natively, and the web edition's tests in each browser
// (velmora_text_oracle --cases prints them).
#pragma once

#include <string>
#include <vector>

namespace velmora::test {

struct ResistanceCase {
  std::wstring length;
  std::wstring width;
  std::wstring thickness;
  std::wstring shown;
};

inline const std::vector<ResistanceCase>& ResistanceCases() {
  // Texts that convert beyond the double range: to infinity and to zero.
  static const std::wstring huge = L"1" + std::wstring(400, L'0');
  static const std::wstring tiny = L"." + std::wstring(400, L'0') + L"1";
  static const std::vector<ResistanceCase> cases = {
      {L"100", L"0.5", L"35", L"0.098286"},
      {L"1000", L"1", L"35", L"0.491429"},
      {L"25.4", L"0.254", L"35", L"0.049143"},
      {L"1", L"1", L"1", L"0.017200"},
      // Exact results on a halfway point: the extended-precision evaluation
      // decides them (double intermediates would give 0.013438 and 0.008062).
      {L"15", L"1.6", L"12", L"0.013437"},
      {L"9", L"1.6", L"12", L"0.008063"},
      {L"", L"1", L"35", L"0.000000"},
      {L"0", L"1", L"35", L"0.000000"},
      {L".", L"1", L"35", L"0.000000"},
      {L"5.", L".5", L"00.10", L"1.720000"},
      // Rejected inputs.
      {L"1", L"", L"35", L"Error"},
      {L"1", L".", L"35", L"Error"},
      {L"1", L"0", L"35", L"Error"},
      {L"1", L"0.0", L"35", L"Error"},
      {L"1", L"1", L"", L"Error"},
      {L"1", L"1", L"0", L"Error"},
      {L"1 ", L"1", L"1", L"Error"},
      {L"1", L"1,5", L"1", L"Error"},
      {L"1", L"1", L"1e3", L"Error"},
      {L"1.2.3", L"1", L"1", L"Error"},
      {L"-1", L"1", L"1", L"Error"},
      // A rejected length stops the check: the empty width is never looked at.
      {L"x", L"", L"", L"Error"},
      {L"x", L"y", L"z", L"Error"},
      // A width that converts to infinity makes the trace's resistance zero.
      {L"1", huge, L"1", L"0.000000"},
      // Infinite or undefined results show "Error" rather than "inf" or "nan".
      {huge, L"1", L"1", L"Error"},
      {L"1", tiny, L"1", L"Error"},
      {L"", tiny, L"1", L"Error"},
      {huge, huge, L"1", L"Error"},
  };
  return cases;
}

}  // namespace velmora::test
