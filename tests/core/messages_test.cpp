#include "core/messages/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/captions/captions.h"
#include "core/eventfile/event_file.h"
#include "core/events/ascii_import.h"
#include "core/formats/jpeg/jpeg_reader.h"
#include "core/formats/native/native_file.h"
#include "core/formats/ogr/vector_dataset.h"
#include "core/formats/project/project_file.h"
#include "core/formats/shape/shape_reader.h"
#include "core/table/hde_file.h"
#include "core/webexport/web_package.h"

namespace tervio {
namespace {

constexpr int kEn = kFirstLanguage;
constexpr int kCz = kSecondLanguage;

std::string Cz(std::string_view text) {
  return LocalizeMessage(text, kCz);
}

TEST(Messages, CzechTextsFillTheSlotsWithTheEnglishPieces) {
  struct Case {
    const char* English;
    const char* Czech;
  };
  const Case cases[] = {
      {"Error", "Chyba"},
      {"not a JPEG file", "není to soubor JPEG"},
      // Nested: the line, then the reason in its slot.
      {"Line 3: \"12,x\" is not a number", "Řádek 3: \"12,x\" není číslo"},
      {"line 1: the window top \"x\" is not a number",
       "řádek 1: horní okraj okna \"x\" není číslo"},
      {"The package entry \"../a.shp\" is refused: its path holds \"..\"",
       "Položka balíčku \"../a.shp\" je odmítnuta: její cesta obsahuje \"..\""},
      // The system's reason inside a file message; a path holding ": " stays whole.
      {"cannot write /tmp/a: b/x.tmp: No space left on device",
       "nelze zapsat /tmp/a: b/x.tmp: Na zařízení není volné místo"},
      {"damaged object 2 of 5: object runs past the end of the file",
       "poškozený objekt 2 z 5: objekt sahá za konec souboru"},
      // Slots in another order than in English.
      {"no field \"ID\" in the table \"b.dbf\"", "tabulka \"b.dbf\" nemá položku \"ID\""},
      // Event list lines: a diagnostic with its file name, a missing file.
      {"Event file is empty: event.mon", "Soubor událostí je prázdný: event.mon"},
      {"Not found:/data/map.jpg", "Nenalezeno:/data/map.jpg"},
      {"Not loaded:/p/a.jpg (not a JPEG picture: not a JPEG file)",
       "Nenačteno:/p/a.jpg (není to obrázek JPEG: není to soubor JPEG)"},
      {"cannot write /x/a.dbf: already saved", "nelze zapsat /x/a.dbf: už je uloženo"},
      // Several lines: each on its own; a line the catalogue does not know stays.
      {"Caption\n/data/x.shp\nnot a shape file (wrong file code)",
       "Caption\n/data/x.shp\nnení to soubor shape (chybný kód souboru)"},
      // Parts of messages only translate inside a slot; a user's own word stays.
      {"data", "data"},
      {"operator", "operator"},
      {"field 4 (operator): \"=~\" is not one of =, <>, >, <, in",
       "pole 4 (operátor): \"=~\" není jedno z =, <>, >, <, in"},
      // Unknown text, an unknown reason in a slot, empty text.
      {"Studna Hlavní", "Studna Hlavní"},
      {"cannot write /x: strange failure", "nelze zapsat /x: strange failure"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cz(c.English), c.Czech) << c.English;
    EXPECT_EQ(LocalizeMessage(c.English, kEn), c.English);
  }
}

// A line that fits a pattern in very many ways (an event file's message can say anything)
// is translated in bounded work: it comes back, its pieces in place.
TEST(Messages, ALineFittingInManyWaysStaysQuick) {
  std::string line = "field ";
  for (int i = 0; i < 150; ++i) line += "1 (a): b c ";
  const std::string czech = Cz(line);
  EXPECT_NE(czech.find("1 (a): b c 1 (a)"), std::string::npos);
  const std::string tooLong(5000, 'x');
  EXPECT_EQ(Cz("Error: " + tooLong), "Error: " + tooLong);
}

// Every pattern names the same slots in both languages, has fixed text to match by, has no
// two slots side by side (where one would end is unknown) and appears once.
TEST(Messages, EveryPatternIsWellFormed) {
  std::set<std::string_view> seen;
  for (const MessagePattern& p : MessagePatterns()) {
    SCOPED_TRACE(std::string(p.English));
    EXPECT_TRUE(seen.insert(p.English).second) << "twice";
    EXPECT_FALSE(p.Czech.empty());
    std::multiset<char> en, cz;
    bool onlySlots = true;
    for (size_t i = 0; i < p.English.size(); ++i) {
      if (p.English[i] == '{' && i + 2 < p.English.size() && p.English[i + 1] >= '1' &&
          p.English[i + 1] <= '9') {
        en.insert(p.English[i + 1]);
        const size_t close = p.English.find('}', i);
        ASSERT_NE(close, std::string_view::npos);
        EXPECT_FALSE(close + 1 < p.English.size() && p.English[close + 1] == '{') << "slots meet";
        i = close;
        continue;
      }
      onlySlots = false;
    }
    EXPECT_FALSE(onlySlots);
    for (size_t i = 0; i + 2 < p.Czech.size(); ++i)
      if (p.Czech[i] == '{' && p.Czech[i + 2] == '}') cz.insert(p.Czech[i + 1]);
    EXPECT_EQ(en, cz);
  }
}

// What the readers and importers really say comes out in Czech without English left over:
// the catalogue follows the core's texts.
TEST(Messages, ReaderAndImporterMessagesHaveCzechTexts) {
  std::vector<std::string> said;
  said.push_back(
      PlanAsciiImport("createLayer = a|point|\naddObject = a|1|x|\n", AsciiForm::Events).Error);
  said.push_back(PlanAsciiImport("; nothing\n", AsciiForm::Events).Error);
  said.push_back(ReadProject("1#2#3#4#x#0#\nmore\n").Reason);
  said.push_back(ReadProject("0#0#10#10#-3#0#\n1\n2\n3\n4\n").Reason);
  const uint8_t notJpeg[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  said.push_back(DecodeJpeg(notJpeg, 0, 0).Failure.Reason());
  const std::vector<uint8_t> shortLayer(10, 0);
  said.push_back(ReadNativeFile(shortLayer).Failure.Reason());
  for (const std::string& p : ParseEventFile("").Problems) said.push_back(p + ": event.mon");
  {
    // A line file holding one record of an unknown shape type; a table claiming a record more
    // than it holds.
    std::vector<uint8_t> shape(100 + 12, 0);
    shape[2] = 0x27, shape[3] = 0x0A, shape[32] = 3;  // file code 9994, shape type 3
    shape[107] = 2, shape[108] = 99;                  // content of 2 words, shape type 99
    said.push_back(ReadShapeFile(shape).Warning);
    std::string table(32, '\0');
    table[0] = 3, table[4] = 1, table[8] = 33, table[10] = 1;
    said.push_back(THDEfile::FromBytes(table + "\x0D", "t.dbf")->OpenWarning);
  }
  {
    // A GeoJSON layer of points with a line after them and a text too long for a field.
    const std::string json =
        R"({"type":"FeatureCollection","features":[)"
        R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]},"properties":{"t":")" +
        std::string(300, 'x') +
        R"("}},{"type":"Feature","geometry":{"type":"LineString","coordinates":[[0,0],[1,1]]},)"
        R"("properties":{}}]})";
    std::vector<VectorReadResult> layers;
    ASSERT_TRUE(ReadVectorBytes({reinterpret_cast<const uint8_t*>(json.data()), json.size()},
                                ".geojson", &layers)
                    .Ok());
    for (const std::string& line : SplitAt(layers.at(0).Warning, "\n")) said.push_back(line);
    said.push_back(ListVectorLayers("/vsicurl/x").Failure.Reason());
  }
  said.push_back(DataPathProblem("../x"));
  said.push_back(
      "The package entry \"Data/a.tvo\" cannot be written: cannot write /t/Data/a.tvo: No space "
      "left on device");
  for (const std::string& english : said) {
    ASSERT_FALSE(english.empty());
    const std::string czech = Cz(english);
    EXPECT_NE(czech, english) << english;
    for (const char* word : {" the ", " is ", " not ", "cannot", "file", "Line "})
      EXPECT_EQ(czech.find(word), std::string::npos) << english << " -> " << czech;
  }
}

}  // namespace
}  // namespace tervio
