/*
 * Builds the whole point shape file in a byte buffer and writes it in one go. The header and
 * record headers are big-endian, and the rest is little-endian. The header's box spans every
 * point, from (0,0) to (n-1, 2(n-1)).
 */
#include "support/shape_fixture.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace tervio {

void WritePointShapes(const std::filesystem::path& file, int32_t n) {
  std::vector<uint8_t> b;
  auto be32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  };
  auto le32 = [&](uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back(static_cast<uint8_t>(v >> s));
  };
  auto f64 = [&](double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int s = 0; s < 64; s += 8) b.push_back(static_cast<uint8_t>(u >> s));
  };
  be32(9994);
  for (int k = 0; k < 5; ++k) be32(0);
  // The length counts 16-bit words: 100 header bytes plus 28 per record (an 8-byte header and the
  // 10-word content). For example, n = 3 gives 92.
  be32(static_cast<uint32_t>((100 + 28 * n) / 2));
  le32(1000);
  le32(1);
  for (double d : {0.0, 0.0, n - 1.0, 2.0 * (n - 1), 0.0, 0.0, 0.0, 0.0}) f64(d);
  for (int32_t i = 0; i < n; ++i) {
    be32(static_cast<uint32_t>(i + 1));
    be32(10);
    le32(1);
    f64(i);
    f64(2.0 * i);
  }
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace tervio
