// Bounds-checked reading of little- and big-endian values from a byte buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tervio {

// Reads from a borrowed buffer it never owns; the buffer must outlive the reader.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size, size_t pos = 0)
      : data_(data), size_(size), pos_(pos) {}

  const uint8_t* Data() const { return data_; }
  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  // Zero, not a wrapped difference, when the starting position lies past the end.
  size_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
  bool Seek(size_t pos) {
    if (pos > size_) return false;
    pos_ = pos;
    return true;
  }
  // On failure the position stays where it was.
  bool Skip(size_t n) { return n <= Remaining() ? (pos_ += n, true) : false; }

  bool ReadLE32(int32_t& v) { return Read(v, false); }
  bool ReadBE32(int32_t& v) { return Read(v, true); }
  bool ReadLEDouble(double& v) { return Read(v, false); }

  // Unchecked reads for callers that already checked Remaining().
  int32_t LE32At(size_t p) const { return Load<int32_t>(p); }
  double LEDoubleAt(size_t p) const { return Load<double>(p); }

 private:
  // Copies through memcpy so unaligned offsets work; there is no bounds check.
  template <typename T>
  T Load(size_t p) const {
    T v;
    std::memcpy(&v, data_ + p, sizeof v);
    return v;
  }
  template <typename T>
  bool Read(T& v, bool bigEndian) {
    // With too few bytes it fails without moving.
    if (Remaining() < sizeof(T)) return false;
    uint8_t b[sizeof(T)];
    std::memcpy(b, data_ + pos_, sizeof(T));
    // Bytes are taken in host order, so reversing them yields big-endian values on a little-endian
    // host.
    if (bigEndian) {
      for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    }
    std::memcpy(&v, b, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_;
};

}  // namespace tervio
