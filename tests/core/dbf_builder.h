// Small dBase III files built in memory for the table tests.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tervio::testing {

// One descriptor for MakeDbf; length and decimals are each stored as a single byte, so values
// above 255 wrap.
struct DbfField {
  std::string name;
  char type;
  int length;
  int decimals = 0;
};

// Writes v little-endian over four bytes that must already exist in b; 0x01020304 becomes 04 03 02
// 01.
inline void PutU32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Keeps only the low 16 bits of v; 10000 (0x2710) becomes bytes 0x10, 0x27.
inline void PutU16(std::string& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// A table with the given fields and rows; values are padded like a dBase writer does
// ("C" left-aligned, others right-aligned). Rows listed in `deleted` carry the "*" flag.
inline std::string MakeDbf(const std::vector<DbfField>& fields,
                           const std::vector<std::vector<std::string>>& rows,
                           const std::vector<int>& deleted = {}) {
  // Bytes 0 to 3 get fixed values; every header byte not set below stays zero.
  std::string b(32, '\0');
  b[0] = 3;
  b[1] = 124;
  b[2] = 1;
  b[3] = 31;
  // Starts at 1 for the deletion flag byte; fields of 8 and 4 give 13.
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.length;
  PutU32(b, 4, static_cast<uint32_t>(rows.size()));
  // Header length counts the 32-byte header, 32 bytes per descriptor and the terminator byte: two
  // fields give 97.
  PutU16(b, 8, static_cast<uint32_t>(32 * fields.size() + 33));
  PutU16(b, 10, static_cast<uint32_t>(recordLength));
  for (const auto& f : fields) {
    std::string d(32, '\0');
    // Names are cut at 11 bytes; shorter names stay zero-padded because d starts zeroed.
    std::memcpy(d.data(), f.name.data(), std::min<size_t>(f.name.size(), 11));
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    b += d;
  }
  b.push_back('\x0D');
  for (size_t r = 0; r < rows.size(); ++r) {
    bool del = false;
    // A row is flagged when any entry of `deleted` equals its index, so order and repeats do not
    // matter.
    for (int k : deleted) del = del || k == static_cast<int>(r);
    b.push_back(del ? '*' : ' ');
    for (size_t f = 0; f < fields.size(); ++f) {
      // A missing value becomes blanks, and a value longer than its field is cut, so the pad
      // length is never negative.
      std::string v = f < rows[r].size() ? rows[r][f] : "";
      v = v.substr(0, fields[f].length);
      const std::string pad(fields[f].length - v.size(), ' ');
      // "22" in an N field of length 4 becomes "  22".
      b += fields[f].type == 'C' ? v + pad : pad + v;
    }
  }
  // End-of-file marker after the last record; the header's lengths do not count it.
  b.push_back('\x1A');
  return b;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite name, test name and process id keep concurrent runs from sharing a folder.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("tervio_") + info->test_suite_name() + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    // Clears anything left by an earlier run with the same name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(dir_ / name, bytes);
    return Path(name);
  }
  // True when the folder holds only `names` (no temporary file was left behind).
  bool HoldsOnly(std::vector<std::string> names) const {
    // Both lists are sorted, so directory order does not matter; a repeated name in `names` makes
    // the check fail.
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    return found == names;
  }
  std::filesystem::path dir_;
};

}  // namespace tervio::testing
