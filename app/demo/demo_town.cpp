/*
 * Builds the demo town's data files: a street layer, a parcel layer and a hydrant layer, each
 * written as a shape file with a dBase table and a code page file, then a separate owners table,
 * and finally hands over to MakeDemoProject. EncodeDbf turns field specs and text records into
 * dBase bytes; WriteLayer builds a TShapeGeo from object texts, writes it and writes its table
 * beside it. Every random choice comes from one Dice with a fixed seed, so the order of the draws
 * decides the output: adding, removing or reordering a draw changes every later parcel, hydrant
 * and owner. Each file written is added to report.Files; the first failure sets report.Error and
 * stops.
 */
#include "demo/demo_town.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "core/formats/shape/shape_writer.h"
#include "core/geometry/shape_geo.h"
#include "core/io/atomic_file.h"
#include "core/text/encoding.h"

namespace tervio {

namespace fs = std::filesystem;

std::string EncodeDbf(const std::vector<DbfFieldSpec>& fields,
                      const std::vector<std::vector<std::string>>& records,
                      uint8_t languageDriver) {
  // The record length counts one deletion-flag byte plus every field's length; the header is 32
  // bytes, 32 per field descriptor and one terminator byte. For the street table: 1+30+30+8+4 = 73
  // and 32+4*32+1 = 161.
  int32_t recordLength = 1;
  for (const DbfFieldSpec& f : fields) recordLength += f.Length;
  const int32_t headerLength = 32 + 32 * static_cast<int32_t>(fields.size()) + 1;
  std::string out(32, '\0');
  const std::time_t now = std::time(nullptr);
  std::tm date{};
  // The header date is the UTC date of the run, so the bytes differ from one day to the next.
  gmtime_r(&now, &date);
  out[0] = 0x03;
  out[1] = static_cast<char>(date.tm_year);  // years since 1900
  out[2] = static_cast<char>(date.tm_mon + 1);
  out[3] = static_cast<char>(date.tm_mday);
  // Both helpers store integers little-endian, least significant byte first.
  auto put32 = [&out](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  auto put16 = [&out](size_t at, uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  // Offsets 4, 8 and 10 hold the record count, header length and record length; offset 29 holds
  // the code page mark.
  put32(4, static_cast<uint32_t>(records.size()));
  put16(8, static_cast<uint32_t>(headerLength));
  put16(10, static_cast<uint32_t>(recordLength));
  out[29] = static_cast<char>(languageDriver);
  for (const DbfFieldSpec& f : fields) {
    std::string d(32, '\0');
    // Names longer than 10 bytes are cut; byte 10 stays zero as the name's terminator.
    for (size_t k = 0; k < f.Name.size() && k < 10; ++k) d[k] = f.Name[k];
    d[11] = f.Type;
    d[16] = static_cast<char>(f.Length);
    d[17] = static_cast<char>(f.Decimals);
    out += d;
  }
  // Ends the descriptor array; this is the extra byte counted in headerLength.
  out += '\r';
  for (const auto& record : records) {
    // Each record starts with a blank, the mark of a record that is not deleted.
    out += ' ';
    for (size_t k = 0; k < fields.size(); ++k) {
      const DbfFieldSpec& f = fields[k];
      // A record shorter than the field list gets empty values; values beyond the last field are
      // ignored.
      std::string v = k < record.size() ? record[k] : std::string();
      if (v.size() > static_cast<size_t>(f.Length)) v.resize(static_cast<size_t>(f.Length));
      const std::string pad(static_cast<size_t>(f.Length) - v.size(), ' ');
      // Numbers are padded on the left, texts on the right, e.g. "12.5" in an N field of 8 becomes
      // "    12.5".
      out += (f.Type == 'N' || f.Type == 'F') ? pad + v : v + pad;
    }
  }
  out += '\x1A';
  return out;
}

namespace {

constexpr double kOrgX = kDemoOriginX, kOrgY = kDemoOriginY;

// A repeatable pseudo-random sequence, so every run writes the same town.
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed) {}
  double Next() {  // 0 <= v < 1
    // A linear congruential step that wraps modulo 2^32; the top 24 bits divided by 2^24 give a
    // value in [0, 1).
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) / 16777216.0;
  }
  // Next() is below 1, so the product is below n; n must be positive, as % 0 is undefined.
  int32_t Pick(int32_t n) { return static_cast<int32_t>(Next() * n) % n; }

 private:
  uint32_t state_;
};

std::string Cp1250(const std::string& utf8) {
  return ToWindows1250(DecodeCanvasText(utf8));
}

std::string Num(double v, int decimals) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

struct Pt {
  double x, y;
};

std::string ObjectText(const std::vector<Pt>& pts) {
  std::string t;
  // Shifts local metres by the town origin and writes "x|y|" per point, e.g. (300, 500) becomes
  // "-742050.00|-1045120.00|".
  for (const Pt& p : pts) t += Num(kOrgX + p.x, 2) + "|" + Num(kOrgY + p.y, 2) + "|";
  return t;
}

double PolygonArea(const std::vector<Pt>& pts) {
  double a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Pt& p = pts[i];
    // The shoelace formula; the modulo closes the ring from the last point back to the first, and
    // fabs makes the result independent of orientation, e.g. a 10 by 20 rectangle gives 200.
    const Pt& q = pts[(i + 1) % pts.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) * 0.5;
}

double LineLength(const std::vector<Pt>& pts) {
  double d = 0;
  // Sums the segment lengths; fewer than two points give 0.
  for (size_t i = 1; i < pts.size(); ++i)
    d += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
  return d;
}

struct Street {
  const char* Name;
  const char* Kind;
  std::vector<Pt> Line;
};

const char* const kOwners[] = {
    "Novák Jan",       "Svobodová Marie",     "Dvořák Petr",
    "Černá Jana",      "Procházka Tomáš",     "Kučerová Eva",
    "Veselý Jiří",     "Horáková Lenka",      "Němec Pavel",
    "Marková Zuzana",  "Pokorný Martin",      "Pospíšilová Hana",
    "Hájek Lukáš",     "Králová Věra",        "Jelínek Miroslav",
    "Růžičková Alena", "Beneš František",     "Fialová Ludmila",
    "Sedláček Václav", "Doležalová Kateřina", "Zemědělské družstvo Lipová",
    "Šťastný Bořivoj", "Žáková Růžena",       "Čermák Přemysl",
};
// Derived from the array, so adding a name changes the count used by every Pick over owners.
constexpr int32_t kOwnerCount = sizeof kOwners / sizeof kOwners[0];
const char* const kTownOwner = "Obec Lipová Lhota";

const char* const kLandUse[] = {"zahrada", "orná půda", "zastavěná plocha a nádvoří",
                                "trvalý travní porost", "ostatní plocha"};

// Writes a layer built from object texts as a shape file, then its own table beside it.
bool WriteLayer(const fs::path& shp, int32_t geoType, const std::vector<std::string>& objects,
                const std::vector<DbfFieldSpec>& fields,
                const std::vector<std::vector<std::string>>& records, DemoReport& report) {
  TShapeGeo layer(shp.stem().string(), DefaultTextLayerStyle(geoType));
  for (const std::string& text : objects) {
    // Any rejected object aborts before a file is written.
    if (!layer.AddObjectFromText(text, geoType)) {
      report.Error = "cannot build an object of " + shp.string();
      return false;
    }
  }
  if (layer.Geo) layer.FinishGeometry();
  ShapeWriteReport written;
  if (const Error e = WriteShapeFile(layer, shp.string(), false, written); e.Failed()) {
    report.Error = "cannot write " + shp.string() + ": " + e.Reason();
    return false;
  }
  auto writeFile = [&report](const fs::path& path, const std::string& bytes) {
    if (Error e = WriteFileAtomically(path.string(), bytes.data(), bytes.size()); e.Failed()) {
      report.Error = "cannot write " + path.string() + ": " + e.Reason();
      return false;
    }
    report.Files.push_back(path.string());
    return true;
  };
  // WriteShapeFile has already written the .shp and .shx, so they are only listed; the .dbf
  // follows, and the .cpg is written only when the .dbf succeeded.
  fs::path dbf = shp, cpg = shp, shx = shp;
  dbf.replace_extension(".dbf");
  cpg.replace_extension(".cpg");
  shx.replace_extension(".shx");
  report.Files.push_back(shp.string());
  report.Files.push_back(shx.string());
  return writeFile(dbf, EncodeDbf(fields, records)) && writeFile(cpg, "1250\r\n");
}

}  // namespace

bool MakeDemoTown(const std::string& dir, DemoReport& report) {
  // Clears counts and file lists left from an earlier call.
  report = DemoReport{};
  const fs::path root(dir);
  const fs::path vector = root / "Data" / "Vector", table = root / "Data" / "Table";
  std::error_code ec;
  for (const fs::path& p : {vector, table, root / "Data" / "Project", root / "Data" / "Events"}) {
    fs::create_directories(p, ec);
    if (ec) {
      report.Error = "cannot create " + p.string() + ": " + ec.message();
      return false;
    }
  }
  // A fixed seed makes every run write the same town.
  Dice dice(1250);

  // --- Streets: a main road with a gentle bend, parallel lanes and three cross streets.
  const std::vector<Street> streets = {
      {"Hlavní",
       "silnice III. třídy",
       {{-40, 492}, {300, 500}, {600, 505}, {900, 498}, {1240, 480}}},
      {"Nádražní",
       "místní komunikace",
       {{0, 200}, {300, 200}, {600, 202}, {900, 198}, {1200, 205}}},
      {"Zahradní",
       "místní komunikace",
       {{0, 800}, {300, 800}, {600, 803}, {900, 797}, {1200, 790}}},
      {"Polní", "účelová komunikace", {{-20, 50}, {400, 40}, {800, 55}, {1220, 45}}},
      {"Školní", "místní komunikace", {{300, 50}, {300, 200}, {300, 500}, {300, 800}, {305, 960}}},
      {"Lipová", "místní komunikace", {{600, 40}, {600, 202}, {600, 505}, {600, 803}, {590, 980}}},
      {"Kostelní",
       "místní komunikace",
       {{900, 55}, {900, 198}, {900, 498}, {900, 797}, {915, 950}}},
      {"U Potoka",
       "místní komunikace",
       {{0, 950}, {305, 960}, {590, 980}, {915, 950}, {1200, 930}}},
  };
  // The main road's points are repeated in the events series' kMainRoad; changing one without the
  // other moves the fire engine off the road.
  std::vector<std::string> streetObjects;
  std::vector<std::vector<std::string>> streetRecords;
  for (size_t i = 0; i < streets.size(); ++i) {
    streetObjects.push_back(ObjectText(streets[i].Line));
    // Values follow the field order NAZEV, TRIDA, DELKA (length with one decimal), ID (1-based).
    streetRecords.push_back({Cp1250(streets[i].Name), Cp1250(streets[i].Kind),
                             Num(LineLength(streets[i].Line), 1), std::to_string(i + 1)});
  }
  if (!WriteLayer(vector / "ulice.shp", kGeoPolyline, streetObjects,
                  {{"NAZEV", 'C', 30}, {"TRIDA", 'C', 30}, {"DELKA", 'N', 8, 1}, {"ID", 'N', 4}},
                  streetRecords, report))
    return false;
  report.Streets = static_cast<int32_t>(streets.size());

  // --- Parcels: every block between the streets is cut into strips, front and back.
  const double xs[] = {0, 300, 600, 900, 1200};
  const double ys[] = {50, 200, 500, 800, 950};
  const double half = 7;  // half the width of a street with its verges
  std::vector<std::string> parcelObjects;
  std::vector<std::vector<std::string>> parcelRecords;
  // Incremented before use, so the first parcel is number 101.
  int32_t number = 100;
  auto addParcel = [&](const std::vector<Pt>& ring, const std::string& owner,
                       const std::string& use, const std::string& street, bool built) {
    ++number;
    // Built parcels get "st. N"; others get "N/k" with k from 1 to 4, a dice draw taken only for
    // unbuilt parcels.
    const std::string id = built ? "st. " + std::to_string(number)
                                 : std::to_string(number) + "/" + std::to_string(1 + dice.Pick(4));
    parcelObjects.push_back(ObjectText(ring));
    parcelRecords.push_back({Cp1250(id), Cp1250(owner), Cp1250(use), Num(PolygonArea(ring), 0),
                             Cp1250(street), std::to_string(number)});
  };
  const char* const rowStreets[] = {"Polní", "Nádražní", "Hlavní", "Zahradní", "U Potoka"};
  for (int bx = 0; bx < 4; ++bx) {
    for (int by = 0; by < 4; ++by) {
      const double x0 = xs[bx] + half, x1 = xs[bx + 1] - half;
      const double y0 = ys[by] + half, y1 = ys[by + 1] - half;
      // The block between x 300..600 and y 500..800 stays whole and takes no dice draws.
      if (bx == 1 && by == 2) {
        // The town square with the church: one parcel of the municipality.
        addParcel({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, kTownOwner, "ostatní plocha",
                  "Náměstí Míru", false);
        continue;
      }
      // The front/back boundary lies between 45% and 55% of the block's depth.
      const double ym = y0 + (y1 - y0) * (0.45 + 0.1 * dice.Next());
      // Strips of 22..45 m along the block, front (towards the street below) and back.
      double x = x0, leftSkew = 0;
      // Stops once less than 1 m remains, so rounding cannot add a sliver strip.
      while (x < x1 - 1) {
        // Strips are 22..45 m wide, or 40..63 m in the first row.
        double w = (by == 0 ? 40 : 22) + dice.Next() * 23;
        // A remainder under 18 m is merged into this strip, e.g. 50 m left and w = 35 leaves 15,
        // so w becomes 50.
        if (x1 - (x + w) < 18) w = x1 - x;
        const double xn = std::min(x + w, x1);
        // The boundary between front and back leans a little; block edges stay straight.
        const double rightSkew = xn >= x1 ? 0 : (dice.Next() - 0.5) * 6;
        // In the first row the short-circuit skips this draw, so that row has one draw fewer per
        // strip.
        const bool builtFront = by != 0 && dice.Next() < 0.7;
        // Front and back of a strip share one owner.
        const std::string& owner = kOwners[dice.Pick(kOwnerCount)];
        const Pt frontLeft{x, y0}, frontRight{xn, y0}, backLeft{x, y1}, backRight{xn, y1};
        const Pt midLeft{x + leftSkew, ym}, midRight{xn + rightSkew, ym};
        addParcel({frontLeft, frontRight, midRight, midLeft}, owner,
                  builtFront ? kLandUse[2] : kLandUse[dice.Pick(2) == 0 ? 1 : 4], rowStreets[by],
                  builtFront);
        // The back is arable land in the first row, otherwise garden or grassland.
        addParcel({midLeft, midRight, backRight, backLeft}, owner,
                  by == 0 ? kLandUse[1] : kLandUse[dice.Pick(2) == 0 ? 0 : 3], rowStreets[by],
                  false);
        x = xn;
        leftSkew = rightSkew;
      }
    }
  }
  if (!WriteLayer(vector / "parcely.shp", kGeoPolygon, parcelObjects,
                  {{"PARCELA", 'C', 12},
                   {"VLASTNIK", 'C', 40},
                   {"DRUH", 'C', 30},
                   {"VYMERA", 'N', 10},
                   {"ULICE", 'C', 30},
                   {"ID", 'N', 6}},
                  parcelRecords, report))
    return false;
  report.Parcels = static_cast<int32_t>(parcelObjects.size());

  // --- Hydrants: every 130 m or so along each street, beside the road.
  std::vector<std::string> hydrantObjects;
  std::vector<std::vector<std::string>> hydrantRecords;
  int32_t hydrant = 0;
  for (const Street& s : streets) {
    // The first hydrant of every street lies 40 m from its start.
    double carry = 40;
    for (size_t k = 1; k < s.Line.size(); ++k) {
      const Pt a = s.Line[k - 1], b = s.Line[k];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      for (double d = carry; d < len; d += 130) {
        // The side alternates with the running hydrant count, across streets as well.
        const double t = d / len, side = (hydrant % 2 ? 5.0 : -5.0);
        // Moves the point along the segment, then 5 m across it along the unit normal (-dy, dx) /
        // len.
        const Pt p{a.x + (b.x - a.x) * t - (b.y - a.y) / len * side,
                   a.y + (b.y - a.y) * t + (b.x - a.x) / len * side};
        ++hydrant;
        char id[16];
        // Numbers are zero-padded to two digits, e.g. "H-07".
        std::snprintf(id, sizeof id, "H-%02d", hydrant);
        const bool above = dice.Next() < 0.6;
        char date[40];  // room for any int, so optimised builds see no truncation
        // Gives a YYYYMMDD text with years 2018..2024 and days 1..28, fitting the 8-byte 'D'
        // field.
        std::snprintf(date, sizeof date, "20%02d%02d%02d", 18 + dice.Pick(7), 1 + dice.Pick(12),
                      1 + dice.Pick(28));
        hydrantObjects.push_back(ObjectText({p}));
        hydrantRecords.push_back({id, Cp1250(above ? "nadzemní" : "podzemní"), Cp1250(s.Name),
                                  above ? "100" : "80", date,
                                  Cp1250(dice.Next() < 0.85 ? "v pořádku" : "k opravě")});
        // The distance into the next segment where the next hydrant falls, e.g. len 340 with
        // hydrants at 40, 170 and 300 gives 90.
        carry = d + 130 - len;
      }
      if (carry < 0) carry = 0;
    }
  }
  if (!WriteLayer(vector / "hydranty.shp", kGeoPoint, hydrantObjects,
                  {{"CISLO", 'C', 6},
                   {"TYP", 'C', 12},
                   {"ULICE", 'C', 30},
                   {"DN", 'N', 4},
                   {"KONTROLA", 'D', 8},
                   {"STAV", 'C', 12}},
                  hydrantRecords, report))
    return false;
  report.Hydrants = hydrant;

  // --- A separate table of owners, for joins on VLASTNIK.
  std::vector<std::vector<std::string>> owners;
  const char* const towns[] = {"Lipová Lhota", "Lipová Lhota", "Kamenice", "Praha 4", "Brno"};
  // Owner names are the same Windows-1250 texts stored in the parcels' VLASTNIK, so the project's
  // join on VLASTNIK finds them; IDs run from 1 and the municipality gets 0.
  for (int32_t i = 0; i < kOwnerCount; ++i)
    owners.push_back({Cp1250(kOwners[i]), Cp1250(towns[dice.Pick(5)]),
                      std::to_string(39000 + dice.Pick(900)), std::to_string(i + 1)});
  owners.push_back({Cp1250(kTownOwner), Cp1250("Lipová Lhota"), "39301", "0"});
  const std::string ownerBytes = EncodeDbf(
      {{"VLASTNIK", 'C', 40}, {"OBEC", 'C', 30}, {"PSC", 'C', 5}, {"ID", 'N', 4}}, owners);
  for (const auto& [path, bytes] : {std::pair{table / "vlastnici.dbf", ownerBytes},
                                    std::pair{table / "vlastnici.cpg", std::string("1250\r\n")}}) {
    if (Error e = WriteFileAtomically(path.string(), bytes.data(), bytes.size()); e.Failed()) {
      report.Error = "cannot write " + path.string() + ": " + e.Reason();
      return false;
    }
    report.Files.push_back(path.string());
  }
  // Runs last because the project opens the layers and table written above.
  return MakeDemoProject(dir, report);
}

}  // namespace tervio
