// The enhanced and old-style metafile canvases: the files parse back record by record
// (headers agree with the records, object handles are valid), the drawing state becomes the
// right records, and independent readers open the files when they are installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/formats/emf/emf_records.h"
#include "core/formats/emf/emf_writer.h"
#include "core/formats/wmf/wmf_records.h"
#include "core/formats/wmf/wmf_writer.h"
#include "core/geometry/shape_geo.h"
#include "core/io/byte_reader.h"
#include "core/map/layer_open.h"
#include "core/text/encoding.h"
#include "support/geometry_lists.h"

// Declared by the C library and passed to posix_spawnp, so each reader started by RunProgram gets
// the same environment as the test process.
extern char** environ;

namespace tervio {
namespace {

using metafile::Bytes;
using metafile::GetI16;
using metafile::GetI32;
using metafile::GetU16;
using metafile::GetU32;

// --- Record walkers: they check the structure and keep what the tests look at ---

struct EmfRecord {
  // Record type, read from the record's first 32-bit word.
  uint32_t Type;
  // At is the offset of the record's first byte in the file. Size is the byte length that the
  // record declares, kept only after it passed the size checks.
  size_t At, Size;
};

// Result of WalkEmf. An empty Faults means every check passed. After a fault that stops the walk,
// Records holds only the records read before it.
struct EmfFile {
  std::vector<EmfRecord> Records;
  std::vector<std::string> Faults;
  // The header's handle count, read as 16 bits at offset 56. It stays 0 when there is no header.
  uint32_t Handles = 0;
  std::map<uint32_t, int> Count;  // records per type
  // Copies the matching records in file order. The result is empty when there are none, so callers
  // that use .at(0) fail loudly instead of reading garbage.
  std::vector<EmfRecord> OfType(uint32_t type) const {
    std::vector<EmfRecord> out;
    for (const EmfRecord& r : Records) {
      if (r.Type == type) out.push_back(r);
    }
    return out;
  }
};

// Walks an enhanced metafile: every record size a multiple of 4 within the file, the header's
// byte and record counts right, the end record last, every object created, selected and
// deleted through a valid handle (below the header's handle count, not reused while alive).
EmfFile WalkEmf(const Bytes& b) {
  EmfFile f;
  auto fault = [&](const std::string& s) { f.Faults.push_back(s); };
  // Without a full fixed header, the reads at fixed offsets below would run past the buffer, so
  // the walk stops with no records.
  if (b.size() < emf::kHeaderFixedSize || GetU32(b, 0) != emf::kHeader) {
    fault("no header");
    return f;
  }
  // A wrong signature is recorded, but the walk goes on so that later faults are still reported.
  if (GetU32(b, 40) != emf::kSignature) fault("signature");
  if (GetU32(b, 48) != b.size()) fault("header byte count");
  f.Handles = GetU16(b, 56);
  std::set<uint32_t> alive;
  // The walk starts at 0, so the header counts as the first record, as the record-count check at
  // the end expects.
  size_t at = 0;
  while (at < b.size()) {
    // The comma operator records the fault and then returns f with the records collected so far.
    if (!metafile::InRange(b, at, 8)) return fault("truncated record"), f;
    const uint32_t type = GetU32(b, at), size = GetU32(b, at + 4);
    // A size below 8 cannot hold the type and size words, and a size of 0 would never advance.
    // Sizes must also be multiples of 4 and lie inside the buffer.
    if (size < 8 || size % 4 != 0 || !metafile::InRange(b, at, size)) {
      return fault("bad record size at " + std::to_string(at)), f;
    }
    f.Records.push_back({type, at, size});
    ++f.Count[type];
    if (type == emf::kCreatePen || type == emf::kCreateBrushIndirect ||
        type == emf::kExtCreateFontIndirectW) {
      // The new object's handle is the first word after type and size.
      const uint32_t h = GetU32(b, at + 8);
      // Handle 0 is reserved, and the header's count is one past the highest usable handle. For
      // example, Handles = 5 allows handles 1 to 4.
      if (h == 0 || h >= f.Handles) fault("handle out of table: " + std::to_string(h));
      if (!alive.insert(h).second) fault("handle reused while alive");
    } else if (type == emf::kSelectObject) {
      const uint32_t h = GetU32(b, at + 8);
      // Handles with the top bit set name stock objects, which are never created in the file, so
      // only table handles must be alive.
      if (!(h & 0x80000000u) && !alive.count(h)) fault("select of dead handle");
    } else if (type == emf::kDeleteObject) {
      // erase returns 0 when the handle was never created or was already deleted.
      if (!alive.erase(GetU32(b, at + 8))) fault("delete of dead handle");
    }
    at += size;
  }
  // The header's record count is compared only after the walk, because it includes both the header
  // and the end record.
  if (GetU32(b, 52) != f.Records.size()) fault("header record count");
  if (f.Records.empty() || f.Records.back().Type != emf::kEof) fault("end record not last");
  if (f.Count[emf::kEof] != 1) fault("end record count");
  return f;
}

// Function is the record's 16-bit function word, and Words is its length in 16-bit words as
// declared.
struct WmfRecord {
  uint16_t Function;
  size_t At, Words;
};

struct WmfFile {
  std::vector<WmfRecord> Records;
  std::vector<std::string> Faults;
  std::map<uint16_t, int> Count;
  std::vector<WmfRecord> OfType(uint16_t f) const {
    std::vector<WmfRecord> out;
    for (const WmfRecord& r : Records) {
      if (r.Function == f) out.push_back(r);
    }
    return out;
  }
};

// Walks a placeable old-style metafile: key and checksum, header size in words, largest
// record, object table (lowest free slot per creation) within the header's object count,
// end record last.
WmfFile WalkWmf(const Bytes& b) {
  WmfFile f;
  auto fault = [&](const std::string& s) { f.Faults.push_back(s); };
  // The placeable header comes first, and the standard header follows it at offset h.
  const size_t h = wmf::kPlaceableSize;
  if (b.size() < h + wmf::kHeaderSize || GetU32(b, 0) != wmf::kPlaceableKey) {
    fault("no placeable header");
    return f;
  }
  uint16_t sum = 0;
  // The checksum is the XOR of the first ten 16-bit words (bytes 0 to 19), compared with the word
  // stored right after them.
  for (size_t i = 0; i < 20; i += 2) sum ^= GetU16(b, i);
  if (sum != GetU16(b, 20)) fault("checksum");
  if (GetU16(b, h + 2) != 9 || GetU16(b, h + 4) != wmf::kVersion) fault("header fields");
  // The size field counts 16-bit words from the standard header to the end, so twice it must equal
  // the bytes after the placeable header.
  if (GetU32(b, h + 6) * 2 != b.size() - h) fault("header size in words");
  const uint16_t objects = GetU16(b, h + 10);
  const uint32_t maxRecord = GetU32(b, h + 12);
  // The object table as the reader would rebuild it: index = slot number, true = occupied.
  std::vector<bool> slots;
  uint32_t largest = 0;
  size_t at = h + wmf::kHeaderSize;
  while (at < b.size()) {
    // Six bytes are needed for the 32-bit size and the 16-bit function.
    if (!metafile::InRange(b, at, 6)) return fault("truncated record"), f;
    const uint32_t words = GetU32(b, at);
    const uint16_t fn = GetU16(b, at + 4);
    // Fewer than 3 words cannot hold size and function, and 0 would loop forever. The size_t
    // conversion keeps the doubling from wrapping in 32 bits.
    if (words < 3 || !metafile::InRange(b, at, size_t{words} * 2)) {
      return fault("bad record size at " + std::to_string(at)), f;
    }
    f.Records.push_back({fn, at, words});
    ++f.Count[fn];
    // Every record, the end record included, counts toward the largest, which must match the
    // header exactly.
    largest = std::max(largest, words);
    if (fn == wmf::kCreatePenIndirect || fn == wmf::kCreateBrushIndirect ||
        fn == wmf::kCreateFontIndirect) {
      // Each creation takes the lowest free slot, or appends one. For example, with slots {used,
      // free, used} the new object goes to slot 1, and with none free the table grows to four
      // slots.
      auto it = std::find(slots.begin(), slots.end(), false);
      if (it == slots.end()) it = slots.insert(slots.end(), false);
      *it = true;
    } else if (fn == wmf::kSelectObject || fn == wmf::kDeleteObject) {
      // The slot number is the first parameter word after size and function.
      const uint16_t slot = GetU16(b, at + 6);
      if (slot >= slots.size() || !slots[slot]) fault("object slot not alive");
      // Only a delete frees the slot, and only when it is in range. A select leaves the table as
      // it is.
      if (fn == wmf::kDeleteObject && slot < slots.size()) slots[slot] = false;
    }
    at += size_t{words} * 2;
  }
  // Holding more objects at once than the header declares is a fault. Holding fewer is allowed.
  if (slots.size() > objects) fault("object count too small");
  if (largest != maxRecord) fault("largest record");
  if (f.Records.empty() || f.Records.back().Function != wmf::kEof) fault("end record not last");
  return f;
}

// --- A small scene with every kind of operation ---

RgbImage Checker(int32_t w, int32_t h) {
  RgbImage img{w, h, {}};
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Squares are 4×4 pixels. For example, pixel (5,1) gives 1 + 0 = 1, which is odd, so it is
      // dark.
      const bool dark = ((x / 4) + (y / 4)) % 2 != 0;
      // Three bytes per pixel are appended in row order, so row y starts at byte y × w × 3.
      img.Pixels.insert(img.Pixels.end(), {uint8_t(dark ? 40 : 200), uint8_t(dark ? 90 : 220),
                                           uint8_t(dark ? 40 : 160)});
    }
  }
  return img;
}

void DrawScene(Canvas& c) {
  c.SetBrush({0xFFFFFF, BrushStyle::Solid});
  c.FillRect(0, 0, 200, 150);
  // A 16×12 image is stretched into a 50×50 destination box, which makes the canvas scale it.
  c.DrawImage(Checker(16, 12), 140, 90, 190, 140);
  const ScreenPoint square[] = {{10, 10}, {60, 10}, {60, 60}, {10, 60}};
  c.SetPen({0x000000, 2, PenStyle::Solid, PenMode::Copy});
  c.SetBrush({0x0000FF, BrushStyle::Cross});
  // A hatched brush under an opaque pen exercises the background-mode records.
  c.PolygonRing(square);
  // A polygon with a hole, even-odd filled.
  const ScreenPoint holed[] = {{80, 10}, {130, 10}, {130, 60}, {80, 60},
                               {95, 25}, {115, 25}, {115, 45}, {95, 45}};
  // The ring lengths split the eight points: the first four make the outer square, the next four
  // the hole.
  const int32_t rings[] = {4, 4};
  c.SetPen({0x800000, 1, PenStyle::Solid, PenMode::Copy});
  c.SetBrush({0x00C000, BrushStyle::Solid});
  c.Polygon(holed, rings, FillRule::Alternate);
  const ScreenPoint road[] = {{10, 80}, {40, 70}, {70, 95}, {100, 75}};
  c.SetPen({0xFF0000, 1, PenStyle::Dash, PenMode::Copy});
  c.Polyline(road);
  c.SetPen({0x008080, 1, PenStyle::Solid, PenMode::Copy});
  c.SetBrush({0x00FFFF, BrushStyle::Solid});
  c.Ellipse(150, 10, 190, 50);
  // A null brush makes the rectangle outline-only.
  c.SetBrush({0, BrushStyle::Null});
  c.Rectangle(145, 55, 195, 80);
  Font f;
  f.Name = "DejaVu Sans";
  f.Size = 10;
  f.Colour = 0x000080;
  f.Bold = true;
  c.SetFont(f);
  c.TextOut(10, 110, "Brno \xC5\xBDi\xC5\xBEkov");  // UTF-8 "Brno Žižkov"
  f.Bold = false;
  f.Italic = true;
  c.SetFont(f);
  c.TextOut(10, 128, "Plze\xF2");  // Windows-1250 "Plzeň"
  // The XOR pen mode should become a raster-operation record before the line.
  c.SetPen({0xFFFFFF, 1, PenStyle::Solid, PenMode::Xor});
  c.Line(0, 0, 199, 149);
  const ScreenPoint tri[] = {{100, 100}, {130, 140}, {70, 140}};
  const int32_t one[] = {3};
  // Inversion of a single three-point ring.
  c.InvertRegion(Region{tri, one, FillRule::Winding});
}

// --- Structure ---

TEST(EmfCanvas, SceneParsesBackWithConsistentHeader) {
  EmfCanvas c(200, 150);
  DrawScene(c);
  const Bytes b = c.FileBytes();
  const EmfFile f = WalkEmf(b);
  EXPECT_TRUE(f.Faults.empty()) << ::testing::PrintToString(f.Faults);
  // Bounds: everything drawn, clipped to the picture; frame: 200 x 150 px at 96 dpi in 0.01 mm.
  EXPECT_EQ(GetI32(b, 8), 0);
  // Right and bottom bounds are inclusive: 200 pixels wide gives 0 to 199.
  EXPECT_EQ(GetI32(b, 16), 199);
  EXPECT_EQ(GetI32(b, 20), 149);
  EXPECT_EQ(GetI32(b, 32), 5292 - 1);  // 200 * 2540 / 96 = 5291.7
  EXPECT_EQ(GetI32(b, 36), 3969 - 1);  // 150 * 2540 / 96 = 3968.75
  // Reference device 1920 x 1440 px = 508 x 381 mm (exactly 96 dpi).
  EXPECT_EQ(GetI32(b, 72), 1920);
  EXPECT_EQ(GetI32(b, 80), 508);
  EXPECT_EQ(f.Count.at(emf::kExtTextOutW), 2);
  EXPECT_EQ(f.Count.at(emf::kStretchDiBits), 1);
  EXPECT_EQ(f.Count.at(emf::kPolyPolygon16), 1);
  // Pen, brush and font alive at once, plus one being replaced, plus the reserved slot 0.
  EXPECT_LE(f.Handles, 5u);
}

TEST(EmfCanvas, EmptyPictureHasEmptyBounds) {
  EmfCanvas c(50, 40);
  const Bytes b = c.FileBytes();
  EXPECT_TRUE(WalkEmf(b).Faults.empty());
  EXPECT_EQ(GetI32(b, 16), -1);  // right < left: nothing drawn
  EXPECT_EQ(GetI32(b, 20), -1);
}

TEST(WmfCanvas, SceneParsesBackWithConsistentHeader) {
  WmfCanvas c(200, 150);
  DrawScene(c);
  const Bytes b = c.FileBytes();
  const WmfFile f = WalkWmf(b);
  EXPECT_TRUE(f.Faults.empty()) << ::testing::PrintToString(f.Faults);
  // Placeable bounds 0,0-200,150 at 96 units per inch.
  EXPECT_EQ(GetI16(b, 10), 200);
  EXPECT_EQ(GetI16(b, 12), 150);
  EXPECT_EQ(GetU16(b, 14), 96);
  EXPECT_EQ(f.Count.at(wmf::kTextOut), 2);
  EXPECT_EQ(f.Count.at(wmf::kStretchDib), 1);
  EXPECT_EQ(f.Count.at(wmf::kPolyPolygon), 1);
}

// --- Drawing state to records ---

// Values of the last record of a type before the first drawing record of `drawType`.
template <class File, class Rec>
const Rec* LastBefore(const File& f, uint32_t type, uint32_t drawType) {
  // The result points into f.Records, so f must outlive it. It is null when no record of that type
  // comes before the first drawing record.
  const Rec* last = nullptr;
  for (const Rec& r : f.Records) {
    // if constexpr picks the field name, because EMF records have Type and WMF records have
    // Function. The branch not taken is never compiled for that Rec.
    if constexpr (std::is_same_v<Rec, EmfRecord>) {
      if (r.Type == drawType) break;
      if (r.Type == type) last = &r;
    } else {
      if (r.Function == drawType) break;
      if (r.Function == type) last = &r;
    }
  }
  return last;
}

// Expected values for one brush style: the logical brush style and its hatch, in both file kinds.
struct BrushCase {
  BrushStyle Style;
  uint32_t GdiStyle, Hatch;
};

TEST(MetafileCanvas, BrushStylesBecomeLogicalBrushes) {
  // All hatched styles share style 2 and differ only in the hatch. Solid and Null carry hatch 0.
  const BrushCase cases[] = {
      {BrushStyle::Solid, 0, 0},      {BrushStyle::Null, 1, 0},     {BrushStyle::BDiagonal, 2, 3},
      {BrushStyle::FDiagonal, 2, 2},  {BrushStyle::Cross, 2, 4},    {BrushStyle::DiagCross, 2, 5},
      {BrushStyle::Horizontal, 2, 0}, {BrushStyle::Vertical, 2, 1},
  };
  const ScreenPoint tri[] = {{0, 0}, {10, 0}, {5, 8}};
  for (const BrushCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    EmfCanvas e(20, 20);
    WmfCanvas w(20, 20);
    // The same drawing goes to both canvases, so one case checks the EMF and the WMF brush records
    // together.
    for (Canvas* canvas : {static_cast<Canvas*>(&e), static_cast<Canvas*>(&w)}) {
      canvas->SetBrush({0x123456, c.Style});
      canvas->PolygonRing(tri);
    }
    const Bytes eb = e.FileBytes(), wb = w.FileBytes();
    const EmfFile ef = WalkEmf(eb);
    const auto* brush =
        LastBefore<EmfFile, EmfRecord>(ef, emf::kCreateBrushIndirect, emf::kPolygon16);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetU32(eb, brush->At + 12), c.GdiStyle);
    // The colour is not checked for the null brush (style 1).
    if (c.GdiStyle != 1) EXPECT_EQ(GetU32(eb, brush->At + 16), 0x123456u);
    EXPECT_EQ(GetU32(eb, brush->At + 20), c.Hatch);
    const WmfFile wf = WalkWmf(wb);
    const auto* wbrush =
        LastBefore<WmfFile, WmfRecord>(wf, wmf::kCreateBrushIndirect, wmf::kPolygon);
    ASSERT_NE(wbrush, nullptr);
    // WMF brush fields are 16-bit words after the 6-byte record head. The hatch sits at +12, past
    // the 4-byte colour.
    EXPECT_EQ(GetU16(wb, wbrush->At + 6), c.GdiStyle);
    EXPECT_EQ(GetU16(wb, wbrush->At + 12), c.Hatch);
    // Hatched fills keep their background: transparent mode is in force.
    const auto* bk = LastBefore<EmfFile, EmfRecord>(ef, emf::kSetBkMode, emf::kPolygon16);
    ASSERT_NE(bk, nullptr);
    // Only the EMF file is checked here. Even the solid case expects the same value 1.
    EXPECT_EQ(GetU32(eb, bk->At + 8), 1u);
  }
}

TEST(MetafileCanvas, PenStyleWidthAndModeBecomeRecords) {
  // The last case shows that a pen width of 0 is written as width 1.
  struct Case {
    Pen P;
    uint32_t Style, Width, Rop2;
  } cases[] = {
      {{0x0000FF, 1, PenStyle::Solid, PenMode::Copy}, 0, 1, 13},
      {{0x0000FF, 2, PenStyle::Dash, PenMode::Copy}, 1, 2, 13},
      {{0x0000FF, 1, PenStyle::Dot, PenMode::Xor}, 2, 1, 7},
      {{0x0000FF, 1, PenStyle::DashDot, PenMode::Not}, 3, 1, 6},
      {{0x0000FF, 0, PenStyle::DashDotDot, PenMode::Copy}, 4, 1, 13},
  };
  for (const Case& c : cases) {
    EmfCanvas e(20, 20);
    e.SetPen(c.P);
    e.Line(1, 1, 15, 9);
    const Bytes b = e.FileBytes();
    const EmfFile f = WalkEmf(b);
    const auto* pen = LastBefore<EmfFile, EmfRecord>(f, emf::kCreatePen, emf::kLineTo);
    const auto* rop = LastBefore<EmfFile, EmfRecord>(f, emf::kSetRop2, emf::kLineTo);
    // The pen and the raster operation must both be set before the line is drawn. Otherwise the
    // line would use whatever state came earlier.
    ASSERT_TRUE(pen && rop);
    EXPECT_EQ(GetU32(b, pen->At + 12), c.Style);
    EXPECT_EQ(GetU32(b, pen->At + 16), c.Width);
    EXPECT_EQ(GetU32(b, pen->At + 24), 0x0000FFu);
    EXPECT_EQ(GetU32(b, rop->At + 8), c.Rop2);
  }
}

TEST(MetafileCanvas, InvisiblePenAndBrushDrawNothingOrBecomeNullObjects) {
  EmfCanvas c(50, 50);
  c.SetPen({kNoColor, 1, PenStyle::Solid, PenMode::Copy});
  c.Line(0, 0, 10, 10);  // no colour: nothing
  c.SetPen({0, 1, PenStyle::Null, PenMode::Copy});
  c.SetBrush({0xFFFFFF, BrushStyle::Null});
  c.Rectangle(0, 0, 10, 10);                             // neither outline nor fill: nothing
  EXPECT_EQ(WalkEmf(c.FileBytes()).Records.size(), 3u);  // header, clip, end
  c.SetBrush({0x00FF00, BrushStyle::Solid});
  c.Ellipse(0, 0, 10, 10);  // fill only: null pen
  const Bytes b = c.FileBytes();
  const EmfFile f = WalkEmf(b);
  // The ellipse is filled only, so the pen that the canvas selects for it must be a null pen
  // rather than no pen at all.
  const auto* pen = LastBefore<EmfFile, EmfRecord>(f, emf::kCreatePen, emf::kEllipse);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(GetU32(b, pen->At + 12), 5u);  // PS_NULL
}

TEST(MetafileCanvas, ObjectsAreReplacedNotAccumulated) {
  EmfCanvas e(100, 100);
  WmfCanvas w(100, 100);
  for (Canvas* c : {static_cast<Canvas*>(&e), static_cast<Canvas*>(&w)}) {
    Font font;
    // 300 rounds change pen, brush and font each time. If old objects were kept alive, the handle
    // count would grow with the rounds instead of staying bounded.
    for (int i = 0; i < 300; ++i) {
      c->SetPen({i, 1 + i % 3, PenStyle::Solid, PenMode::Copy});
      // BrushStyleOfIndex(i) cycles the brush style along with the colour.
      c->SetBrush({i * 7, BrushStyleOfIndex(i)});
      c->Rectangle(i % 90, i % 80, i % 90 + 10, i % 80 + 10);
      font.Size = 6 + i % 5;
      c->SetFont(font);
      c->TextOut(5, 5, "x");
    }
  }
  const EmfFile ef = WalkEmf(e.FileBytes());
  EXPECT_TRUE(ef.Faults.empty()) << ::testing::PrintToString(ef.Faults);
  EXPECT_LE(ef.Handles, 5u);
  const Bytes wb = w.FileBytes();
  const WmfFile wf = WalkWmf(wb);
  EXPECT_TRUE(wf.Faults.empty()) << ::testing::PrintToString(wf.Faults);
  // The WMF header's object count (offset 10 after the placeable header) must stay small too.
  EXPECT_LE(GetU16(wb, wmf::kPlaceableSize + 10), 4);
}

TEST(MetafileCanvas, TextIsUnicodeInEmfAndWindows1250InWmf) {
  EmfCanvas e(100, 40);
  WmfCanvas w(100, 40);
  for (Canvas* c : {static_cast<Canvas*>(&e), static_cast<Canvas*>(&w)}) {
    c->SetBrush({0xFFFF00, BrushStyle::Solid});  // opaque background in the brush colour
    c->TextOut(3, 4,
               "\xC4\x8C"
               "esk\xC3\xA1");  // UTF-8 "Česká"
  }
  const Bytes eb = e.FileBytes();
  const EmfFile ef = WalkEmf(eb);
  const EmfRecord t = ef.OfType(emf::kExtTextOutW).at(0);
  EXPECT_EQ(GetI32(eb, t.At + 36), 3);  // reference point
  EXPECT_EQ(GetI32(eb, t.At + 40), 4);
  // The count is in characters: "Česká" is 5 characters but 7 UTF-8 bytes.
  ASSERT_EQ(GetU32(eb, t.At + 44), 5u);
  // The string's offset is stored in the record relative to its start.
  const size_t str = t.At + GetU32(eb, t.At + 48);
  EXPECT_EQ(GetU16(eb, str), 0x010C);                                   // Č
  // str + 8 is the fifth UTF-16 unit, since each unit takes 2 bytes.
  EXPECT_EQ(GetU16(eb, str + 8), 0x00E1);                               // á
  // The last background-mode and background-colour records are the ones in force for the text.
  EXPECT_EQ(GetU32(eb, ef.OfType(emf::kSetBkMode).back().At + 8), 2u);  // opaque
  EXPECT_EQ(GetU32(eb, ef.OfType(emf::kSetBkColor).back().At + 8), 0xFFFF00u);

  const Bytes wb = w.FileBytes();
  const WmfRecord wt = WalkWmf(wb).OfType(wmf::kTextOut).at(0);
  // The WMF text record holds the byte count at +6 and the text at +8, one byte per character.
  ASSERT_EQ(GetI16(wb, wt.At + 6), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&wb[wt.At + 8]), 5),
            "\xC8"
            "esk\xE1");
  // The 5 text bytes are padded to 6, so the coordinates start at 8 + 6 = 14.
  EXPECT_EQ(GetI16(wb, wt.At + 14), 4);  // y, then x
  EXPECT_EQ(GetI16(wb, wt.At + 16), 3);
}

TEST(WmfCanvas, CoordinatesBeyondSixteenBitsAreClamped) {
  WmfCanvas w(100, 100);
  // Both ends are far outside the 16-bit range: -50000 becomes -32768, while 70000 and 40000
  // become 32767.
  w.Line(-50000, 10, 70000, 40000);
  const Bytes b = w.FileBytes();
  const WmfFile f = WalkWmf(b);
  const WmfRecord move = f.OfType(wmf::kMoveTo).at(0), line = f.OfType(wmf::kLineTo).at(0);
  EXPECT_EQ(GetI16(b, move.At + 6), 10);
  EXPECT_EQ(GetI16(b, move.At + 8), -32768);
  EXPECT_EQ(GetI16(b, line.At + 6), 32767);
  EXPECT_EQ(GetI16(b, line.At + 8), 32767);
}

TEST(WmfCanvas, LongPolylinesSplitAndHugeRingsThin) {
  std::vector<ScreenPoint> pts;
  // The y value alternates between two values at each step, so no point lies on a straight line
  // with its neighbours and none can be dropped as redundant.
  for (int32_t i = 0; i < 70000; ++i) pts.push_back({i % 1000, i / 1000 + (i % 2)});
  WmfCanvas w(1000, 100);
  w.Polyline(pts);
  w.SetBrush({0x00FF00, BrushStyle::Solid});
  const int32_t ring[] = {70000};
  w.Polygon(pts, ring, FillRule::Winding);
  const Bytes b = w.FileBytes();
  const WmfFile f = WalkWmf(b);
  EXPECT_TRUE(f.Faults.empty()) << ::testing::PrintToString(f.Faults);
  const auto pieces = f.OfType(wmf::kPolyline);
  ASSERT_EQ(pieces.size(), 3u);  // 32767 + 32767 + the rest, sharing their joints
  int32_t total = 0;
  for (const WmfRecord& r : pieces) total += GetI16(b, r.At + 6);
  // Each split repeats its joint point. For example, 32767 + 32767 + 4468 = 70002.
  EXPECT_EQ(total, 70000 + 2);
  const WmfRecord poly = f.OfType(wmf::kPolyPolygon).at(0);
  EXPECT_EQ(GetU16(b, poly.At + 6), 1);
  // A single ring with 70000 points is thinned to 65535 points, the largest 16-bit count.
  EXPECT_EQ(GetU16(b, poly.At + 8), 65535);
}

TEST(MetafileCanvas, ImageIsCroppedToThePicture) {
  EmfCanvas e(100, 80);
  WmfCanvas w(100, 80);
  const RgbImage img = Checker(20, 10);
  // The image is drawn 200 units wide for 20 pixels, so 10 units per pixel. Visible x 0 to 99 maps
  // to image columns 10 to 19, and y is cut at 80.
  e.DrawImage(img, -100, 40, 100, 140);  // only 0..99 x 40..79 is visible
  w.DrawImage(img, -100, 40, 100, 140);
  const Bytes eb = e.FileBytes();
  const EmfRecord r = WalkEmf(eb).OfType(emf::kStretchDiBits).at(0);
  EXPECT_EQ(GetI32(eb, r.At + 24), 0);  // destination x, y
  EXPECT_EQ(GetI32(eb, r.At + 28), 40);
  EXPECT_EQ(GetI32(eb, r.At + 72), 100);  // destination width, height
  EXPECT_EQ(GetI32(eb, r.At + 76), 40);
  const size_t bmi = r.At + GetU32(eb, r.At + 48);
  // The stored bitmap is resampled to the visible destination, 100 by 40 pixels, not kept at the
  // image's size.
  EXPECT_EQ(GetI32(eb, bmi + 4), 100);
  EXPECT_EQ(GetI32(eb, bmi + 8), 40);
  EXPECT_EQ(GetU32(eb, r.At + 60), 300u * 40);  // 24-bit rows of 300 bytes
  // The top-left visible pixel comes from image pixel (10, 0); rows are stored bottom-up.
  const size_t topRow = r.At + GetU32(eb, r.At + 56) + 300 * 39;
  // Byte 2 of a 24-bit DIB pixel is its red byte. Image offset 30 is the first byte of pixel 10
  // (10 × 3).
  EXPECT_EQ(eb[topRow + 2], img.Row(0)[30]);
  const Bytes wb = w.FileBytes();
  EXPECT_TRUE(WalkWmf(wb).Faults.empty());
  // For WMF, the test only checks that the image record is present and the file is well formed.
  EXPECT_EQ(WalkWmf(wb).OfType(wmf::kStretchDib).size(), 1u);
}

TEST(MetafileCanvas, RegionInversionIsANotModeFillWithoutOutline) {
  EmfCanvas c(50, 50);
  const ScreenPoint pts[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {10, 10}, {30, 10}, {30, 30}};
  const int32_t rings[] = {4, 3};
  c.InvertRegion(Region{pts, rings, FillRule::Winding});
  const Bytes b = c.FileBytes();
  const EmfFile f = WalkEmf(b);
  // Value 6 is the same one the pen test expects for PenMode::Not.
  EXPECT_EQ(GetU32(b, f.OfType(emf::kSetRop2).at(0).At + 8), 6u);
  EXPECT_EQ(GetU32(b, f.OfType(emf::kSetPolyFillMode).at(0).At + 8), 2u);
  // A style-5 pen is null, as in the invisible-pen test, so the inversion draws no outline.
  EXPECT_EQ(GetU32(b, f.OfType(emf::kCreatePen).at(0).At + 12), 5u);
  EXPECT_EQ(f.OfType(emf::kPolyPolygon16).size(), 1u);
}

TEST(MetafileCanvas, SaveWritesTheBytesOrReportsFailure) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("tervio_metafile_save_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  EmfCanvas c(30, 30);
  DrawScene(c);
  std::string error;
  ASSERT_TRUE(c.SaveToFile((dir / "a.emf").string()).Ok());
  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadWholeFile((dir / "a.emf").string(), read).Ok());
  EXPECT_EQ(read, c.FileBytes());
  // The folder "missing" is never created, so this save must fail and give a reason.
  const Error failed = c.SaveToFile((dir / "missing" / "b.emf").string());
  EXPECT_TRUE(failed.Failed());
  error = failed.Reason();
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(dir);
}

// --- Independent readers ---

// Runs a program with an argument list (no shell); its exit status, or -1 when it cannot be
// started.
int RunProgram(const std::vector<std::string>& args, const std::string& outputFile) {
  std::vector<char*> argv;
  // The argv entries point into args' strings, so args must outlive the spawn. const_cast only
  // fits the char* signature.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid;
  // posix_spawnp looks argv[0] up on PATH.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A non-zero rc means the program never started.
  if (rc != 0) return -1;
  int status = 0;
  // A program ended by a signal counts as not run.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  // Using <= also tries the entry after a trailing colon. For example, "/usr/bin:/bin" tries
  // "/usr/bin" (end 8), then "/bin" (end 13), then stops at start 14. An empty PATH tries only the
  // bare program name.
  while (start <= dirs.size()) {
    // When no colon is left, find gives npos, which min turns into the string's end.
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::filesystem::path candidate =
        std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Reads the whole file as bytes. A file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Folder for the files the readers get, removed afterwards unless TERVIO_METAFILE_OUT names
// a folder to keep them in for a look.
struct OutputDir {
  std::filesystem::path Path;
  bool Keep = false;
  OutputDir() {
    if (const char* keep = std::getenv("TERVIO_METAFILE_OUT")) {
      Path = keep;
      Keep = true;
    } else {
      Path = std::filesystem::temp_directory_path() /
             ("tervio_metafile_test_" + std::to_string(getpid()));
    }
    // This runs for both the kept and the temporary folder, so the folder exists before the
    // readers write into it.
    std::filesystem::create_directories(Path);
  }
  ~OutputDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    if (!Keep) std::filesystem::remove_all(Path, ec);
  }
};

// The scene plus a real layer (Columbus neighbourhoods) drawn as filled polygons.
template <class MetaCanvas>
MetaCanvas RealScene() {
  MetaCanvas c(400, 300);
  DrawScene(c);
  auto layerFile =
      LoadLayerFile(std::string(TERVIO_SHARED_DATA) + "/columbus.shp",
                    std::string(TERVIO_SHARED_DATA) + "/columbus.dbf", "", LayerStyle{});
  TShapeGeo& layer = *layerFile;
  // Without geometry the layer is skipped, and only the scene is returned.
  if (!layer.Geo) return c;
  const Bounds b = layer.LayerBounds();
  // The smaller factor keeps the aspect ratio within a 180×140 box. For example, an extent of 20
  // by 10 gives min(9, 14) = 9.
  const double scale = std::min(180.0 / (b.MaxX - b.MinX), 140.0 / (b.MaxY - b.MinY));
  c.SetPen({0x404040, 1, PenStyle::Solid, PenMode::Copy});
  for (int32_t i = 0; i < layer.GetObjectCount(); ++i) {
    const TObjectRec& r = layer.Geo->Rec(i);
    (void)r;
    std::vector<ScreenPoint> pts;
    for (const Vertex& v : layer.Geo->Vertices(i)) {
      // y is flipped because screen y grows downward, with the layer's lower-left corner at (210,
      // 290).
      pts.push_back({210 + static_cast<int32_t>((v.X - b.MinX) * scale),
                     290 - static_cast<int32_t>((v.Y - b.MinY) * scale)});
    }
    // The ring lengths split each object's vertices into its parts, as Polygon expects.
    const std::vector<int32_t> rings = tervio::testing::PartLengths(*layer.Geo, i);
    // Colour and brush style change per object, with the style cycling through 8 indices.
    c.SetBrush({static_cast<Color>(0x30A0F0 + 0x000503 * i), BrushStyleOfIndex(i % 8)});
    c.Polygon(pts, rings, FillRule::Alternate);
  }
  return c;
}

// Saves the real scene into the folder as `input`, runs the reader (its arguments with
// "{in}" and "{out}" standing for the two files) and returns what it wrote; a failing run is
// a test failure.
template <class MetaCanvas>
std::string ReadBack(const OutputDir& dir, const std::string& input, const std::string& output,
                     std::vector<std::string> args) {
  const std::string in = (dir.Path / input).string(), out = (dir.Path / output).string();
  const std::string log = (dir.Path / (output + ".log")).string();
  std::string error;
  // EXPECT rather than ASSERT lets the reader still run and report.
  EXPECT_TRUE(RealScene<MetaCanvas>().SaveToFile(in).Ok());
  // Only arguments that are exactly "{in}" or "{out}" are replaced.
  for (std::string& a : args) a = a == "{in}" ? in : a == "{out}" ? out : a;
  // On failure the log with the reader's output is printed.
  EXPECT_EQ(RunProgram(args, log), 0) << args[0] << ": " << ReadText(log);
  return ReadText(out);
}

TEST(MetafileReaders, Emf2SvgOpensOurEmf) {
  if (!OnPath("emf2svg-conv")) GTEST_SKIP() << "emf2svg-conv is not installed";
  // The OutputDir temporary lives until the end of this statement, so the folder is removed only
  // after ReadBack has read the result.
  const std::string svg = ReadBack<EmfCanvas>(OutputDir(), "scene.emf", "scene_emf.svg",
                                              {"emf2svg-conv", "-i", "{in}", "-o", "{out}"});
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // "Brno" comes from DrawScene's first text, so finding it shows the text records were
  // understood.
  EXPECT_NE(svg.find("Brno"), std::string::npos);
}

TEST(MetafileReaders, Wmf2SvgOpensOurWmf) {
  if (!OnPath("wmf2svg")) GTEST_SKIP() << "wmf2svg is not installed";
  const std::string svg = ReadBack<WmfCanvas>(OutputDir(), "scene.wmf", "scene_wmf.svg",
                                              {"wmf2svg", "-o", "{out}", "{in}"});
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("Brno"), std::string::npos);
}

TEST(MetafileReaders, Wmf2GdDrawsOurWmfAtItsPlaceableSize) {
  if (!OnPath("wmf2gd")) GTEST_SKIP() << "wmf2gd is not installed";
  const std::string png = ReadBack<WmfCanvas>(OutputDir(), "scene.wmf", "scene_wmf.png",
                                              {"wmf2gd", "-o", "{out}", "{in}"});
  // 400 x 300 units at 96 per inch, drawn by this reader at 72 dots per inch.
  ASSERT_GE(png.size(), 24u);
  // Reads a 32-bit big-endian value, the byte order PNG uses.
  const auto big32 = [&](size_t at) {
    return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) |
           uint8_t(png[at + 3]);
  };
  // In a PNG, the width and height sit at offsets 16 and 20. 400 × 72 / 96 = 300 and 300 × 72 / 96
  // = 225.
  EXPECT_EQ(big32(16), 300);
  EXPECT_EQ(big32(20), 225);
}

}  // namespace
}  // namespace tervio
