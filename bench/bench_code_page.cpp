// Code-page conversion of files: a 16 MB dBase table and a 16 MB text file converted from
// Windows-1250 to code page 852, beside glibc's iconv doing the same bytes in memory (the
// fastest independent converter at hand; it neither reads nor writes a file).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/tabletools/code_page_file.h"

namespace {

// The table has 200,000 records: 200,000 × 79 bytes = 15,800,000 bytes, about 16 MB.
constexpr int kRecords = 200000;
// Each record is 79 bytes: one deletion-flag byte, 60 for the name, 10 for the number and 8 for
// the date.
constexpr int kRecordLength = 1 + 60 + 10 + 8;

// Czech names in Windows-1250 with numbers and dates, like a municipal register.
std::string Records() {
  // Some literals are split after a \x escape because a following hex-digit letter such as "e"
  // would otherwise be read as part of the escape.
  const std::string names[] = {
      "\xc8"
      "esk\xe9 Bud\xecjovice",
      "Plze\xf2", "\xdast\xed nad Labem", "Krom\xec\xf8\xed\x9e",
      "T\xf8"
      "eb\xed\xe8"};
  std::string body;
  body.reserve(static_cast<size_t>(kRecords) * kRecordLength);
  for (int r = 0; r < kRecords; ++r) {
    // The leading space is the dBase deletion flag for a live record. resize then pads or cuts the
    // two names to 61 bytes.
    std::string rec = " " + names[r % 5] + " " + names[(r + 2) % 5];
    rec.resize(1 + 60, ' ');
    const std::string num = std::to_string(r * 37);
    // The number is right-aligned in 10 columns. The largest is 199,999 × 37 = 7,399,963, which
    // has 7 digits and fits. With the 8-byte date the record is exactly 79 bytes.
    rec += std::string(10 - num.size(), ' ') + num + "20240101";
    body += rec;
  }
  return body;
}

const std::string& Source(bool dbase) {
  // This static lambda writes the file once per process, and every run and argument reuses it.
  static const std::string dbf = [] {
    const auto path = std::filesystem::temp_directory_path() / "tervio_bench_cp.dbf";
    std::string b(32, '\0');
    // Version byte 3 is a dBase III table without memo.
    b[0] = 3;
    // The record count is stored little-endian in bytes 4–7.
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((kRecords >> (8 * i)) & 0xFF);
    // The header length is 32 + 3 × 32 descriptors + 1 terminator = 129. It fits in byte 8, and
    // byte 9 stays zero.
    b[8] = static_cast<char>(32 * 3 + 33);
    // The record length of 79 fits in one byte.
    b[10] = static_cast<char>(kRecordLength);
    const struct {
      const char* name;
      char type;
      int length;
    } fields[] = {{"NAZEV", 'C', 60}, {"OBYV", 'N', 10}, {"DEN", 'D', 8}};
    for (const auto& f : fields) {
      std::string d(32, '\0');
      // The name goes at the start of the zeroed 32-byte descriptor, so it ends up zero-padded.
      d.replace(0, std::string(f.name).size(), f.name);
      d[11] = f.type;
      d[16] = static_cast<char>(f.length);
      b += d;
    }
    // 0x0D closes the field descriptors. The 0x1A after the records marks the end of the file.
    b += '\x0D';
    b += Records();
    b += '\x1A';
    std::ofstream(path, std::ios::binary) << b;
    return path.string();
  }();
  // The text file holds the same record bytes with no header.
  static const std::string txt = [] {
    const auto path = std::filesystem::temp_directory_path() / "tervio_bench_cp.txt";
    std::ofstream(path, std::ios::binary) << Records();
    return path.string();
  }();
  return dbase ? dbf : txt;
}

void ConvertFile(benchmark::State& state) {
  const bool dbase = state.range(0) != 0;
  const std::string& source = Source(dbase);
  const std::string dest = source + ".out" + (dbase ? ".dbf" : ".txt");
  for (auto _ : state) {
    // A failed conversion marks the run as an error, but the timed loop still continues.
    if (tervio::ConvertCodePageFile(source, dest, 1, 4).Failed())
      state.SkipWithError("conversion failed");
  }
  // Throughput is measured against the whole source file size, header included for dBase.
  state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(source));
  std::filesystem::remove(dest);
}

void IconvInMemory(benchmark::State& state) {
  const std::string text = Records();
  // The output buffer is twice the input size, which leaves iconv spare room.
  std::string out(text.size() * 2, '\0');
  iconv_t cd = iconv_open("CP852", "CP1250");
  for (auto _ : state) {
    // The pointers and counts are reset every iteration, so the whole text is converted each time.
    // iconv's return value is not checked.
    char* in = const_cast<char*>(text.data());
    char* o = out.data();
    size_t inLeft = text.size(), outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

}  // namespace

// Argument 0 converts the text file and 1 converts the dBase table.
BENCHMARK(ConvertFile)->Arg(0)->Arg(1)->ArgNames({"dbase"})->Unit(benchmark::kMillisecond);
BENCHMARK(IconvInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
