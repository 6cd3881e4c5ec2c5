// The calculation from texts to result text, as a table of cases each.
#include "ResistanceCases.h"
#include "TraceResistance.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <random>
#include <cmath>
#include <limits>
#include <string>

namespace {

using velmora::AcceptsCrossSection;
using velmora::AcceptsLength;
using velmora::FormatResistance;
using velmora::ResistanceText;
using velmora::ToDouble;
using velmora::test::ResistanceCase;
using velmora::test::ResistanceCases;

struct RuleCase {
  const wchar_t* text;
  bool length;        // accepted as a length
  bool crossSection;  // accepted as a width or thickness
};

TEST(InputRules, AcceptOnlyDigitsAndOneFullStop) {
  const RuleCase cases[] = {
      {L"", true, false},
      {L".", true, false},
      {L"0", true, false},
      {L"000", true, false},
      {L"0.0", true, false},
      {L".000", true, false},
      {L"00.10", true, true},
      {L"5.", true, true},
      {L".5", true, true},
      {L"1234567890", true, true},
      {L"1.2.3", false, false},
      {L"..5", false, false},
      {L" 1", false, false},
      {L"1 ", false, false},
      {L"1\u00A0", false, false},  // no-break space
      {L"1,5", false, false},
      {L"+1", false, false},
      {L"-1", false, false},
      {L"1e3", false, false},
      {L"1E3", false, false},
      {L"inf", false, false},
      {L"nan", false, false},
      {L"0x10", false, false},
      {L"\uFF11", false, false},  // fullwidth digit one
      {L"\u0661", false, false},  // Arabic-Indic digit one
      {L"1\u2024", false, false},  // one dot leader, a look-alike full stop
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    EXPECT_EQ(AcceptsLength(c.text), c.length);
    EXPECT_EQ(AcceptsCrossSection(c.text), c.crossSection);
  }
}

TEST(InputRules, EmbeddedNulIsRejected) {
  const std::wstring text(L"1\0" L"2", 3);
  EXPECT_FALSE(AcceptsLength(text));
  EXPECT_FALSE(AcceptsCrossSection(text));
}

TEST(Conversion, ReadsLikeWcstodInTheCLocale) {
  const struct {
    std::wstring text;
    double value;
  } cases[] = {
      {L"", 0.0},
      {L".", 0.0},
      {L"000", 0.0},
      {L"5.", 5.0},
      {L".5", 0.5},
      {L"00.10", 0.1},
      {L"0.0172", 0.0172},
      {L"25.4", 25.4},
      // Correct rounding of a long mantissa: the halfway point between
      // 1 and the next double, plus a little, rounds up.
      {L"1.00000000000000011102230246251565404236316680908203125001",
       1.0000000000000002},
      {L"17976931348623157" + std::wstring(292, L'0'),
       std::numeric_limits<double>::max()},
      {L"0." + std::wstring(323, L'0') + L"5", 4.9406564584124654e-324},
      {L"0." + std::wstring(307, L'0') + L"22250738585072014",
       std::numeric_limits<double>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    EXPECT_EQ(ToDouble(c.text), c.value);
  }
}

TEST(Conversion, OutOfRangeGivesInfinityOrZero) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ToDouble(L"1" + std::wstring(400, L'0')), inf);
  EXPECT_EQ(ToDouble(L"1" + std::wstring(400, L'0') + L"."), inf);
  EXPECT_EQ(ToDouble(L"." + std::wstring(400, L'0') + L"1"), 0.0);
  EXPECT_EQ(ToDouble(L"0." + std::wstring(330, L'0') + L"9"), 0.0);
}

TEST(ResistanceText, TracesAndRejectedInputs) {
  for (const ResistanceCase& c : ResistanceCases()) {
    SCOPED_TRACE(testing::Message() << "L=\"" << c.length << "\" W=\""
                                    << c.width << "\" T=\"" << c.thickness
                                    << "\"");
    EXPECT_EQ(ResistanceText(c.length, c.width, c.thickness), c.shown);
  }
}

TEST(ResistanceText, LargeResultsPrintAllTheirDigits) {
  // Large finite results print all their integer digits, as "%.6lf" does.
  const std::wstring big = ResistanceText(L"1" + std::wstring(300, L'0'), L"1", L"1");
  EXPECT_EQ(big.size(), 299u + 1 + 6);
  EXPECT_EQ(big.substr(0, 6), L"172000");
  EXPECT_EQ(big.substr(big.size() - 7), L".000000");
}

TEST(Format, SixDecimalsRoundedHalfToEven) {
  const struct {
    double value;
    const wchar_t* shown;
  } cases[] = {
      {0.0, L"0.000000"},
      {0.0000004999, L"0.000000"},
      {0.0000005001, L"0.000001"},
      {1.0 / 128, L"0.007812"},   // exactly 0.0078125
      {3.0 / 128, L"0.023438"},   // exactly 0.0234375
      {0.0134375, L"0.013437"},   // this double lies just below 0.0134375
      {123456.789, L"123456.789000"},
      {1e15, L"1000000000000000.000000"},
      {std::numeric_limits<double>::infinity(), L"Error"},
      {std::numeric_limits<double>::quiet_NaN(), L"Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    EXPECT_EQ(FormatResistance(c.value), c.shown);
  }
  EXPECT_EQ(FormatResistance(std::numeric_limits<double>::max()).size(),
            309u + 1 + 6);
}

#ifdef __GLIBC__
// glibc's wcstod and printf round correctly; in the C locale they are the
// reference for the conversion and the formatting.
TEST(AgainstCLibrary, RandomAcceptedTextsConvertAndPrintAlike) {
  std::mt19937 random(20261216);
  const wchar_t digits[] = L"0123456789";
  for (int i = 0; i < 20000; ++i) {
    std::wstring text;
    const int intDigits = random() % 30, fracDigits = random() % 30;
    for (int d = 0; d < intDigits; ++d) text += digits[random() % 10];
    if (random() % 4) text += L'.';
    for (int d = 0; d < fracDigits; ++d) text += digits[random() % 10];
    // Now and then push the value towards or past the ends of the double
    // range: zeros after the full stop, or hundreds of integer digits.
    const std::size_t stop = text.find(L'.');
    if (random() % 8 == 0 && stop != std::wstring::npos)
      text.insert(stop + 1, std::wstring(280 + random() % 60, L'0'));
    else if (random() % 8 == 0)
      text.insert(0, std::wstring(280 + random() % 60, L'7'));
    SCOPED_TRACE(testing::Message() << "text \"" << text << "\"");
    const double expected = std::wcstod(text.c_str(), nullptr);
    ASSERT_EQ(ToDouble(text), expected);

    if (!std::isfinite(expected))
      continue;
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.6lf", expected);
    ASSERT_EQ(FormatResistance(expected), std::wstring(printed, printed + std::strlen(printed)));
  }
}
#endif

// GTK puts the process into the user's locale; a German one writes and reads
// numbers with a decimal comma. The results must not change.
#ifdef _WIN32
// The Windows C runtime (also under Wine) names its locales this way.
constexpr const char* kGermanLocale = "German_Germany.1252";
#else
constexpr const char* kGermanLocale = "de_DE.UTF-8";
#endif
TEST(Locale, GermanLocaleChangesNothing) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  ASSERT_NE(std::setlocale(LC_ALL, kGermanLocale), nullptr)
      << "the " << kGermanLocale << " locale is missing (the build makes it under LOCPATH)";
  ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
  for (const ResistanceCase& c : ResistanceCases()) {
    SCOPED_TRACE(testing::Message() << "L=\"" << c.length << "\"");
    EXPECT_EQ(ResistanceText(c.length, c.width, c.thickness), c.shown);
  }
  EXPECT_EQ(ToDouble(L"00.10"), 0.1);
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
