// Little-endian byte buffers for the metafile writers, and the matching readers used to
// check what was written. Both metafile formats are little-endian throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tervio::metafile {

using Bytes = std::vector<uint8_t>;

inline void PutU8(Bytes& out, uint8_t v) {
  out.push_back(v);
}
inline void PutU16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutI16(Bytes& out, int16_t v) {
  PutU16(out, static_cast<uint16_t>(v));
}
inline void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutI32(Bytes& out, int32_t v) {
  PutU32(out, static_cast<uint32_t>(v));
}
inline void PutZeros(Bytes& out, size_t n) {
  out.insert(out.end(), n, 0);
}

// The eight single-byte fields of a logical font, the same in both formats: italic,
// underline, strike-out, character set, then default precisions, quality and pitch.
inline void PutFontFlags(Bytes& out, bool italic, bool underline, bool strikeOut, uint8_t charSet) {
  PutU8(out, italic ? 1 : 0);
  PutU8(out, underline ? 1 : 0);
  PutU8(out, strikeOut ? 1 : 0);
  PutU8(out, charSet);
  PutZeros(out, 4);
}

// Overwrites a value already in the buffer (sizes known only after the body is written).
inline void SetU16(Bytes& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void SetU32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads from a byte range; callers check the range first (InRange).
inline bool InRange(const Bytes& in, size_t at, size_t n) {
  return at <= in.size() && n <= in.size() - at;
}
inline uint16_t GetU16(const Bytes& in, size_t at) {
  return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}
inline int16_t GetI16(const Bytes& in, size_t at) {
  return static_cast<int16_t>(GetU16(in, at));
}
inline uint32_t GetU32(const Bytes& in, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | in[at + i];
  return v;
}
inline int32_t GetI32(const Bytes& in, size_t at) {
  return static_cast<int32_t>(GetU32(in, at));
}

// Drawing-state values that both metafile formats share with the Windows graphics interface.
enum : uint16_t {  // pen styles
  kPsSolid = 0,
  kPsDash = 1,
  kPsDot = 2,
  kPsDashDot = 3,
  kPsDashDotDot = 4,
  kPsNull = 5,
  kPsInsideFrame = 6,
};
enum : uint16_t { kBsSolid = 0, kBsNull = 1, kBsHatched = 2 };
enum : uint16_t {  // hatch styles
  kHsHorizontal = 0,
  kHsVertical = 1,
  kHsFDiagonal = 2,  // lines falling from left to right
  kHsBDiagonal = 3,  // lines rising from left to right
  kHsCross = 4,
  kHsDiagCross = 5,
};
enum : uint16_t { kR2Not = 6, kR2XorPen = 7, kR2NotXorPen = 10, kR2CopyPen = 13 };
enum : uint16_t { kTransparent = 1, kOpaque = 2 };
enum : uint16_t { kAlternate = 1, kWinding = 2 };
enum : uint16_t { kFwNormal = 400, kFwBold = 700 };
enum : uint8_t { kAnsiCharset = 0, kDefaultCharset = 1, kEastEuropeCharset = 238 };
enum : uint16_t { kTaTopLeft = 0 };
constexpr uint32_t kSrcCopy = 0x00CC0020;  // ternary raster operation: destination = source

}  // namespace tervio::metafile
