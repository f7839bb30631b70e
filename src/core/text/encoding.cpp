/*
 * Converts text between strict UTF-8, Windows-1250 bytes, UTF-32 and UTF-16. Utf8CharAt checks one
 * character and is the single test behind DecodeUtf8, IsValidUtf8 and ValidUtf8. DecodeCanvasText
 * first tries the whole text as strict UTF-8, and only when any byte fails does it read every byte
 * through the Windows-1250 table, so a result is never mixed from both readings. FoldForSearch
 * lowers Latin capitals on top of that decoding. ToWindows1250 searches the same table in reverse
 * and gives '?' for a code point with no byte.
 */
#include "core/text/encoding.h"

#include <array>
#include <cstdint>

namespace tervio {
namespace {

// Unicode of the Windows-1250 bytes 0x80..0xFF (the five unassigned bytes keep their C1
// control code, as Windows converts them).
constexpr std::array<char16_t, 128> kWin1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The length of the strict UTF-8 character (no overlong forms, no surrogates, nothing above
// U+10FFFF) at text[i], with its code point in `cp`; 0 when no character starts there.
size_t Utf8CharAt(std::string_view text, size_t i, char32_t& cp) {
  const uint8_t b = static_cast<uint8_t>(text[i]);
  int extra;
  char32_t minimum;
  // ASCII bytes are complete one-byte characters and need no further checks.
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1, cp = b & 0x1F, minimum = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, cp = b & 0x0F, minimum = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, cp = b & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // The bytes left, counting the lead, must be at least extra + 1; e.g. an E2 lead with only two
  // bytes left fails. The caller must pass i below the text's size.
  if (text.size() - i <= static_cast<size_t>(extra)) return 0;
  for (int k = 1; k <= extra; ++k) {
    const uint8_t c = static_cast<uint8_t>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    // Each continuation byte adds its six low bits below those gathered so far.
    cp = (cp << 6) | (c & 0x3F);
  }
  // E.g. F4 90 80 80 decodes to 0x110000, above the limit, and ED A0 80 to U+D800, a surrogate;
  // both fail.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return static_cast<size_t>(extra) + 1;
}

// Decodes strict UTF-8; returns false at the first fault.
bool DecodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const size_t length = Utf8CharAt(text, i, cp);
    if (length == 0) return false;
    out.push_back(cp);
    i += length;
  }
  return true;
}

}  // namespace

std::u32string DecodeCanvasText(std::string_view text) {
  std::u32string out;
  if (DecodeUtf8(text, out)) return out;
  // The partial result of the failed decode is dropped before the byte-wise reading.
  out.clear();
  for (char c : text) {
    const uint8_t b = static_cast<uint8_t>(c);
    // Each byte gives exactly one code point, so the result has as many characters as the text has
    // bytes.
    out.push_back(b < 0x80 ? b : kWin1250High[b - 0x80]);
  }
  return out;
}

namespace {

char32_t LowerLatin(char32_t c) {
  // ASCII capitals and the Latin-1 capitals U+00C0 to U+00DE lie 0x20 below their small letters;
  // U+00D7, the multiplication sign, sits in that range but has no case.
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  // Latin Extended-A pairs its capitals with the small letter one code point above: on even
  // code points up to U+0137 and from U+014A to U+0177, on odd ones between.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  // Here capitals sit on odd code points, so an odd one moves up by one and an even one, already
  // small, stays; e.g. U+0139 becomes U+013A.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  // The capital U+0178 lies outside Latin-1, while its small letter is U+00FF.
  if (c == 0x178) return 0xFF;
  return c;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0, length = 0; i < text.size(); i += length) {
    char32_t cp = 0;
    length = Utf8CharAt(text, i, cp);
    if (length == 0) return false;
  }
  return true;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const size_t length = Utf8CharAt(text, i, cp);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no character
      // A byte that starts no character is replaced alone, so decoding resumes at the very next
      // byte.
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::u32string FoldForSearch(std::string_view text) {
  std::u32string out = DecodeCanvasText(text);
  // Folding works on the decoded code points, so a multi-byte letter is lowered as one character;
  // code points outside the handled Latin ranges stay.
  for (char32_t& c : out) c = LowerLatin(c);
  return out;
}

std::u16string ToUtf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // Above U+FFFF the offset from 0x10000 is split into a high and a low ten bits; e.g. U+1F600
      // gives offset 0xF600, written as D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
  }
  return out;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    // The byte count follows the code point's range; e.g. U+010D gives C4 8D.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string ToWindows1250(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    char byte = '?';
    if (cp < 0x80) {
      byte = static_cast<char>(cp);
    } else {
      // A linear search of the 128 entries where the first match wins; the C1 control codes the
      // table keeps map back to their own bytes.
      for (size_t k = 0; k < kWin1250High.size(); ++k) {
        if (kWin1250High[k] == cp) {
          byte = static_cast<char>(0x80 + k);
          break;
        }
      }
    }
    out.push_back(byte);
  }
  return out;
}

}  // namespace tervio
