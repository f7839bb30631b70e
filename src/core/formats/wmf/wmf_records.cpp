/*
 * Serialises WMF records into a growing byte buffer. Each record writer calls Begin, which
 * reserves a 32-bit size field and writes the function code, then appends its parameters and calls
 * End, which pads to an even byte count and fills in the size in 16-bit words. The word count End
 * returns is passed back to callers so they can track the largest record for the standard header.
 * AppendPlaceable and AppendHeader write the two file headers rather than records, and the writer
 * places them before the body.
 */
#include "core/formats/wmf/wmf_records.h"

#include <algorithm>
#include <limits>

namespace tervio::wmf {

using namespace metafile;

namespace {

// Returns the offset of the record's first byte so End can measure the record and patch its size
// field; the size counts from here, including the six bytes of size and function.
size_t Begin(Bytes& out, Function function) {
  const size_t start = out.size();
  PutU32(out, 0);  // size, filled in by End
  PutU16(out, function);
  return start;
}

// Pads to whole words and stores the size in words; returns it.
uint32_t End(Bytes& out, size_t start) {
  // Only raw byte runs, such as DIB data, can leave an odd length; the zero byte makes the word
  // count whole. A colour record, 4+2+4 = 10 bytes, needs none and gives 5 words.
  if ((out.size() - start) % 2 != 0) out.push_back(0);
  const uint32_t words = static_cast<uint32_t>((out.size() - start) / 2);
  SetU32(out, start, words);
  return words;
}

void PutPoints(Bytes& out, std::span<const Point16> points) {
  for (const Point16& p : points) {
    PutI16(out, p.X);
    PutI16(out, p.Y);
  }
}

}  // namespace

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768, so far-off
// coordinates land on the edge of the range rather than flipping sign.
int16_t Clamp16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

void AppendPlaceable(Bytes& out, int16_t left, int16_t top, int16_t right, int16_t bottom,
                     uint16_t unitsPerInch) {
  const size_t start = out.size();
  PutU32(out, kPlaceableKey);
  PutU16(out, 0);  // no metafile handle on disk
  PutI16(out, left);
  PutI16(out, top);
  PutI16(out, right);
  PutI16(out, bottom);
  PutU16(out, unitsPerInch);
  PutU32(out, 0);         // reserved
  uint16_t checksum = 0;  // XOR of the ten words above
  // GetU16 reads back from out, so the checksum must be computed before its own word is appended;
  // otherwise it would be folded into itself.
  for (size_t at = start; at < out.size(); at += 2) checksum ^= GetU16(out, at);
  PutU16(out, checksum);
}

void AppendHeader(Bytes& out, uint32_t sizeWords, uint16_t objects, uint32_t maxRecordWords) {
  PutU16(out, kMemoryMetafile);
  // The header length field is in words: 18 bytes give 9.
  PutU16(out, static_cast<uint16_t>(kHeaderSize / 2));
  PutU16(out, kVersion);
  PutU32(out, sizeWords);  // low word first, as the format splits it
  PutU16(out, objects);
  PutU32(out, maxRecordWords);
  PutU16(out, 0);  // unused
}

uint32_t AppendRecord(Bytes& out, Function function, std::span<const int16_t> params) {
  const size_t start = Begin(out, function);
  for (int16_t p : params) PutI16(out, p);
  return End(out, start);
}

uint32_t AppendColor(Bytes& out, Function function, uint32_t color) {
  const size_t start = Begin(out, function);
  PutU32(out, color);
  return End(out, start);
}

uint32_t AppendCreatePen(Bytes& out, uint16_t penStyle, int16_t width, uint32_t color) {
  const size_t start = Begin(out, kCreatePenIndirect);
  PutU16(out, penStyle);
  PutI16(out, width);  // width is a point; only x counts
  PutI16(out, 0);
  PutU32(out, color);
  return End(out, start);
}

uint32_t AppendCreateBrush(Bytes& out, uint16_t brushStyle, uint32_t color, uint16_t hatch) {
  const size_t start = Begin(out, kCreateBrushIndirect);
  PutU16(out, brushStyle);
  PutU32(out, color);
  PutU16(out, hatch);
  return End(out, start);
}

uint32_t AppendCreateFont(Bytes& out, const LogFont& font) {
  const size_t start = Begin(out, kCreateFontIndirect);
  PutI16(out, font.Height);
  PutI16(out, 0);  // width: from the aspect ratio
  PutI16(out, 0);  // escapement
  PutI16(out, 0);  // orientation
  PutI16(out, font.Weight);
  PutFontFlags(out, font.Italic, font.Underline, font.StrikeOut, font.CharSet);
  // The 32-byte face field always keeps at least one zero byte: a 40-byte name keeps 31 bytes plus
  // 1 zero, and a 5-byte name gets 27 zeros.
  const size_t n = std::min<size_t>(font.FaceName.size(), 31);
  for (size_t i = 0; i < n; ++i) PutU8(out, static_cast<uint8_t>(font.FaceName[i]));
  PutZeros(out, 32 - n);
  return End(out, start);
}

uint32_t AppendPoly(Bytes& out, Function function, std::span<const Point16> points) {
  const size_t start = Begin(out, function);
  // The count field is signed 16-bit, so more than 32767 points would be stored as a negative
  // count.
  PutI16(out, static_cast<int16_t>(points.size()));
  PutPoints(out, points);
  return End(out, start);
}

uint32_t AppendPolyPolygon(Bytes& out, std::span<const Point16> points,
                           std::span<const uint16_t> ringSizes) {
  const size_t start = Begin(out, kPolyPolygon);
  // Layout is the ring count, each ring's size, then every ring's points one after another.
  PutU16(out, static_cast<uint16_t>(ringSizes.size()));
  for (uint16_t n : ringSizes) PutU16(out, n);
  PutPoints(out, points);
  return End(out, start);
}

uint32_t AppendBox(Bytes& out, Function function, int16_t left, int16_t top, int16_t right,
                   int16_t bottom) {
  // Stored last-to-first, as the format lists them.
  const int16_t params[] = {bottom, right, top, left};
  return AppendRecord(out, function, params);
}

uint32_t AppendXY(Bytes& out, Function function, int16_t x, int16_t y) {
  const int16_t params[] = {y, x};
  return AppendRecord(out, function, params);
}

uint32_t AppendTextOut(Bytes& out, int16_t x, int16_t y, std::string_view text) {
  // Longer text is cut so the byte count fits its signed 16-bit field.
  const size_t n = std::min<size_t>(text.size(), std::numeric_limits<int16_t>::max());
  const size_t start = Begin(out, kTextOut);
  PutI16(out, static_cast<int16_t>(n));
  for (size_t i = 0; i < n; ++i) PutU8(out, static_cast<uint8_t>(text[i]));
  // The text is padded to whole words before the coordinates, so y and x stay word-aligned; 5 text
  // bytes take 6.
  if (n % 2 != 0) PutU8(out, 0);
  PutI16(out, y);
  PutI16(out, x);
  return End(out, start);
}

uint32_t AppendStretchDib(Bytes& out, int16_t left, int16_t top, int16_t width, int16_t height,
                          int16_t srcWidth, int16_t srcHeight, std::span<const uint8_t> dib) {
  const size_t start = Begin(out, kStretchDib);
  // Fields go in the reverse of the argument order: height before width and top before left, with
  // the source origin fixed at 0, 0.
  PutU32(out, kSrcCopy);
  PutU16(out, 0);  // colours are RGB values
  PutI16(out, srcHeight);
  PutI16(out, srcWidth);
  PutI16(out, 0);  // source y, x
  PutI16(out, 0);
  PutI16(out, height);
  PutI16(out, width);
  PutI16(out, top);
  PutI16(out, left);
  // The packed DIB follows unchanged; End pads it if its length is odd.
  out.insert(out.end(), dib.begin(), dib.end());
  return End(out, start);
}

}  // namespace tervio::wmf
