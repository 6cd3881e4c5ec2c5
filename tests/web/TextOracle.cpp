// The native result texts that the web edition's tests compare the page's
// with. Reads one JSON array of three strings (length, width, thickness) a
// line on standard input and writes, a line each, the JSON string of the
// result text that the desktop program shows for them. With --cases it
// prints instead the calculation's own table of cases, one JSON array
// [length, width, thickness, shown] a line.
//
// A string is read as the page holds it, as UTF-16 code units: a pair of
// surrogates is one character, as the desktop's strings hold it, and a lone
// surrogate stays one code unit of its own.
#include "ResistanceCases.h"
#include "TraceResistance.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

bool IsHigh(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void Expect(char c) {
    SkipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != c)
      throw std::runtime_error(std::string("expected '") + c + "'");
    ++pos_;
  }

  void End() {
    SkipBlanks();
    if (pos_ != text_.size()) throw std::runtime_error("text after the array");
  }

  std::wstring String() {
    Expect('"');
    std::u16string units;
    for (;;) {
      if (pos_ >= text_.size()) throw std::runtime_error("unterminated string");
      const char c = text_[pos_++];
      if (c == '"') break;
      if (c == '\\')
        units += Escape();
      else
        AppendUtf8(static_cast<unsigned char>(c), units);
    }
    return Characters(units);
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && std::strchr(" \t\r", text_[pos_])) ++pos_;
  }

  char16_t Escape() {
    if (pos_ >= text_.size()) throw std::runtime_error("unterminated escape");
    switch (const char c = text_[pos_++]) {
      case '"': case '\\': case '/': return c;
      case 'b': return u'\b';
      case 'f': return u'\f';
      case 'n': return u'\n';
      case 'r': return u'\r';
      case 't': return u'\t';
      case 'u': {
        if (pos_ + 4 > text_.size()) throw std::runtime_error("short \\u escape");
        char16_t unit = 0;
        for (const char digit : text_.substr(pos_, 4)) {
          if (!std::isxdigit(static_cast<unsigned char>(digit)))
            throw std::runtime_error("bad \\u escape");
          unit = static_cast<char16_t>(unit << 4 | std::stoi(std::string(1, digit), nullptr, 16));
        }
        pos_ += 4;
        return unit;
      }
      default: throw std::runtime_error("unknown escape");
    }
  }

  // One UTF-8 sequence, beginning with lead, as UTF-16 code units.
  void AppendUtf8(unsigned char lead, std::u16string& units) {
    int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) throw std::runtime_error("bad UTF-8");
    char32_t code = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0; --more) {
      if (pos_ >= text_.size()) throw std::runtime_error("short UTF-8");
      code = code << 6 | (static_cast<unsigned char>(text_[pos_++]) & 0x3F);
    }
    if (code >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
  }

  static std::wstring Characters(const std::u16string& units) {
    std::wstring text;
    for (std::size_t i = 0; i < units.size(); ++i) {
      if (IsHigh(units[i]) && i + 1 < units.size() && IsLow(units[i + 1])) {
        text += static_cast<wchar_t>(0x10000 + ((units[i] - 0xD800) << 10) + (units[i + 1] - 0xDC00));
        ++i;
      } else {
        text += static_cast<wchar_t>(units[i]);
      }
    }
    return text;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// A JSON string in ASCII, every other code unit as a \u escape.
std::string Json(std::wstring_view text) {
  std::string out = "\"";
  auto escape = [&out](char32_t unit) {
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(static_cast<char16_t>(unit)));
    out += code;
  };
  for (const wchar_t c : text) {
    const auto code = static_cast<char32_t>(c);
    if (code == '"' || code == '\\')
      out += '\\', out += static_cast<char>(code);
    else if (code >= 0x20 && code < 0x7F)
      out += static_cast<char>(code);
    else if (code >= 0x10000)
      escape(0xD800 + ((code - 0x10000) >> 10)), escape(0xDC00 + ((code - 0x10000) & 0x3FF));
    else
      escape(code);
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc == 2 && std::strcmp(argv[1], "--cases") == 0) {
    for (const auto& c : velmora::test::ResistanceCases())
      std::cout << '[' << Json(c.length) << ',' << Json(c.width) << ',' << Json(c.thickness)
                << ',' << Json(c.shown) << "]\n";
    return 0;
  }
  if (argc != 1) {
    std::cerr << "usage: velmora_text_oracle [--cases] < triples\n";
    return 2;
  }
  std::string line;
  for (long number = 1; std::getline(std::cin, line); ++number) {
    try {
      Reader reader(line);
      reader.Expect('[');
      const std::wstring length = reader.String();
      reader.Expect(',');
      const std::wstring width = reader.String();
      reader.Expect(',');
      const std::wstring thickness = reader.String();
      reader.Expect(']');
      reader.End();
      std::cout << Json(velmora::ResistanceText(length, width, thickness)) << '\n';
    } catch (const std::exception& e) {
      std::cerr << "line " << number << ": " << e.what() << '\n';
      return 2;
    }
  }
  return 0;
}
