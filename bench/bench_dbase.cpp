// dBase table engine: opening a full table part (32,000 records) and the operations the
// attribute window runs on it (sorting, reading the view's cells, the whole-view grid, writing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/table/hde_file.h"

namespace {

constexpr int kRecords = 32000;

// A table like a parcel layer's: name, number, area, date, short code.
const std::string& BigTable() {
  // This static lambda writes the table once per process, and all benchmarks share it.
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "tervio_bench_32000.dbf").string();
    struct Field {
      const char* name;
      char type;
      int length, decimals;
    };
    const Field fields[] = {{"NAME", 'C', 30, 0},
                            {"NUM", 'N', 10, 0},
                            {"AREA", 'F', 12, 3},
                            {"DAY", 'D', 8, 0},
                            {"CODE", 'C', 2, 0}};
    std::string b(32, '\0');
    b[0] = 3;
    // The record length is 1 deletion byte + 30 + 10 + 12 + 8 + 2 = 63.
    int recordLength = 1;
    for (const auto& f : fields) recordLength += f.length;
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((kRecords >> (8 * i)) & 0xFF);
    // The header length is 32 + 5 × 32 + 1 = 193, stored little-endian in bytes 8–9. The high byte
    // is 0 here.
    b[8] = static_cast<char>((32 * 5 + 33) & 0xFF);
    b[9] = static_cast<char>((32 * 5 + 33) >> 8);
    // The record length of 63 goes little-endian into bytes 10–11.
    b[10] = static_cast<char>(recordLength & 0xFF);
    b[11] = static_cast<char>(recordLength >> 8);
    for (const auto& f : fields) {
      std::string d(32, '\0');
      // A limit of 11 keeps the name to 10 characters plus a NUL inside the 11-byte name area.
      std::snprintf(d.data(), 11, "%s", f.name);
      d[11] = f.type;
      d[16] = static_cast<char>(f.length);
      d[17] = static_cast<char>(f.decimals);
      b += d;
    }
    b.push_back('\x0D');
    char rec[128];
    // A fixed-seed linear congruential generator makes every build of the table identical.
    unsigned seed = 12345;
    for (int r = 0; r < kRecords; ++r) {
      seed = seed * 1103515245u + 12345u;
      // The widths add up to the record: 1 + 30 + 10 + 12 + 4 + 2 + 2 + 2 = 63. Each value fits
      // its width: seed % 1000000 has at most 6 digits, the area is at most 99999 / 7 ≈ 14285.571,
      // and the name is at most 12 characters.
      std::snprintf(rec, sizeof rec, " %-30s%10u%12.3f%04u%02u%02u%-2s",
                    ("Parcel " + std::to_string(seed % 100000)).c_str(), seed % 1000000,
                    (seed % 100000) / 7.0, 1990 + seed % 30, 1 + seed % 12, 1 + seed % 28,
                    seed % 2 ? "AB" : "CD");
      // Exactly recordLength bytes are appended, so snprintf's trailing NUL is left out.
      b.append(rec, static_cast<size_t>(recordLength));
    }
    b.push_back('\x1A');
    std::ofstream(p, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    return p;
  }();
  return path;
}

void BM_OpenTable32000(benchmark::State& state) {
  const std::string& path = BigTable();
  for (auto _ : state) {
    // Each iteration builds and destroys a table, so both opening and closing are timed.
    tervio::THDEfile t(path);
    benchmark::DoNotOptimize(t.GetRecordCount());
  }
}

void BM_OpenUsCounties(benchmark::State& state) {
  // TERVIO_SOURCE_DIR comes from the build. The path points at the repository's test data.
  const std::string path = std::string(TERVIO_SOURCE_DIR) + "/tests/data/us_counties.dbf";
  for (auto _ : state) {
    tervio::THDEfile t(path);
    benchmark::DoNotOptimize(t.GetRecordCount());
  }
}

void Sort(benchmark::State& state, const char* field) {
  tervio::THDEfile t(BigTable());
  for (auto _ : state) {
    // The view is reset inside the timed loop before each sort, so its cost is part of the
    // measurement.
    t.ResetView();
    t.SortBy(field);
  }
}
void BM_SortText32000(benchmark::State& state) {
  Sort(state, "NAME");
}
void BM_SortNumber32000(benchmark::State& state) {
  Sort(state, "NUM");
}
void BM_SortDate32000(benchmark::State& state) {
  Sort(state, "DAY");
}

void BM_FillGrid32000(benchmark::State& state) {
  tervio::THDEfile t(BigTable());
  for (auto _ : state) benchmark::DoNotOptimize(t.FillGrid(2).Rows.size());
}

// What the table window's item model does: every cell of the sorted view by position.
void BM_ViewCells32000(benchmark::State& state) {
  tervio::THDEfile t(BigTable());
  // The table is sorted once, outside the loop, so only reading cells is timed. RecordAt turns a
  // view position into the record that DisplayValue reads.
  t.SortBy("NAME");
  for (auto _ : state) {
    size_t bytes = 0;
    for (int32_t pos = 0; pos < t.GetViewCount(); ++pos)
      for (int32_t f = 0; f < t.GetFieldCount(); ++f)
        bytes += t.DisplayValue(t.RecordAt(pos), f).size();
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_Write32000(benchmark::State& state) {
  tervio::THDEfile t(BigTable());
  const std::string out = BigTable() + ".out.dbf";
  for (auto _ : state) {
    // Each iteration rewrites the whole file: WriteTable, then one WriteRecord per record, then
    // CloseTable. If opening the output fails, the run stops.
    if (t.WriteTable(out, t.GetRecordCount(), false).Failed()) {
      state.SkipWithError("cannot write the table");
      break;
    }
    for (int k = 0; k < t.GetRecordCount(); ++k) t.WriteRecord(k);
    if (t.CloseTable().Failed()) state.SkipWithError("cannot write the table");
  }
  std::filesystem::remove(out);
}

// Joining the 32,000-record table to itself on the number field: each iteration opens a fresh
// layer table, merges the second table and undoes the join.
void BM_Join32000(benchmark::State& state) {
  tervio::THDEfile other(BigTable());
  for (auto _ : state) {
    // Opening the fresh table is kept out of the timing. The join and the Unjoin that undoes it
    // are both timed.
    state.PauseTiming();
    tervio::THDEfile t(BigTable());
    state.ResumeTiming();
    benchmark::DoNotOptimize(t.MergeJoin(other, "NUM", "NUM"));
    t.Unjoin();
  }
}

}  // namespace

BENCHMARK(BM_OpenTable32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenUsCounties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortText32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumber32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDate32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewCells32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGrid32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write32000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join32000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
