// Appending little- and big-endian values to a byte buffer (the writing side of ByteReader).
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace tervio {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void LE32(int32_t v) { Put(&v, 4, false); }
  void BE32(int32_t v) { Put(&v, 4, true); }
  void LEDouble(double v) { Put(&v, 8, false); }
  size_t Size() const { return out_.size(); }
  // Overwrites a big-endian value written earlier.
  void BE32At(size_t at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) out_[at + k] = static_cast<uint8_t>(u >> (24 - 8 * k));
  }

 private:
  void Put(const void* v, size_t n, bool bigEndian) {
    uint8_t b[8];
    std::memcpy(b, v, n);
    // The program runs on little-endian machines only; big-endian values are swapped.
    if (bigEndian) {
      for (size_t i = 0; i < n / 2; ++i) std::swap(b[i], b[n - 1 - i]);
    }
    out_.insert(out_.end(), b, b + n);
  }
  std::vector<uint8_t>& out_;
};

}  // namespace tervio
