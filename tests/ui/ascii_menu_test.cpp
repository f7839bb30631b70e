// The File menu's ASCII layer entries: export through the save dialog, import through the
// open dialog, and a malformed file refused with a message naming the line, in English and
// in Czech.
#include <QAction>

#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class AsciiMenuTest : public ViewerTest {};

TEST_F(AsciiMenuTest, ExportThenImportAddsTheLayer) {
  Start();
  OpenLayer(TestData("nc.shp"));
  Main().UpdateMenuState();
  const std::string file = (home / "nc.d01").string();
  dialogs.Files.push_back(file);
  Main().ExportAsciiMM->trigger();
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].Kind, "save");
  EXPECT_EQ(dialogs.Log[0].Title, "Export layer to ASCII");
  EXPECT_EQ(dialogs.Log[0].Value, "nc");
  EXPECT_EQ(dialogs.Log[0].Request.DefaultExtension, "e01");
  EXPECT_EQ(ReadFileText(file).substr(0, 29), "; ImportFormat Tervio: syntax");

  dialogs.Files.push_back(file);
  Main().ImportAsciiMM->trigger();
  ASSERT_EQ(dialogs.Log.size(), 2u) << dialogs.Log.back().Text;
  EXPECT_EQ(dialogs.Log[1].Title, "Import layer from ASCII");
  ASSERT_EQ(Layers().LayerCount(), 2);
  EXPECT_EQ(Layers().Layer(1).LayerName, "nc");
  EXPECT_EQ(Layers().Layer(1).Geo->ObjCount, 108);  // every part a record of its own
  EXPECT_TRUE(Main().DeleteMM->isEnabled());
}

TEST_F(AsciiMenuTest, MalformedFileShowsTheLineAndAddsNothing) {
  Start();
  const fs::path file = home / "bad.e01";
  std::ofstream(file, std::ios::binary)
      << "createLayer = a|line| |1|2|3|4|\r\naddObject = a| |1|x|\r\n";
  dialogs.Files.push_back(file.string());
  Main().ImportAsciiMM->trigger();
  ASSERT_EQ(dialogs.Log.size(), 2u);
  EXPECT_EQ(dialogs.Log[1].Kind, "message");
  EXPECT_NE(dialogs.Log[1].Text.find("Line 2: \"x\" is not a number"), std::string::npos)
      << dialogs.Log[1].Text;
  EXPECT_EQ(Layers().LayerCount(), 0);

  // A sound file into the empty map shows the map window with the new layer.
  Map().hide();
  std::ofstream(file, std::ios::binary) << "createLayer = a|line| |1|2|3|4|\r\n";
  dialogs.Files.push_back(file.string());
  Main().ImportAsciiMM->trigger();
  EXPECT_EQ(dialogs.Log.size(), 3u);
  EXPECT_EQ(Layers().LayerCount(), 1);
  EXPECT_TRUE(Map().isVisible());
}

// In Czech the whole box is Czech: the window's words and the importer's reason.
TEST_F(AsciiMenuTest, InCzechTheImportersReasonIsCzechToo) {
  Start();
  Main().LanguageChosen(1);
  const fs::path file = home / "bad.e01";
  std::ofstream(file, std::ios::binary)
      << "createLayer = a|line| |1|2|3|4|\r\naddObject = a| |1|x|\r\n";
  dialogs.Files.push_back(file.string());
  Main().ImportAsciiMM->trigger();
  ASSERT_EQ(dialogs.Log.size(), 2u);
  EXPECT_EQ(dialogs.Log[1].Title, "Import vrstvy z ASCII");
  EXPECT_EQ(dialogs.Log[1].Text,
            "Vrstva nebyla importována:\n" + file.string() + "\nŘádek 2: \"x\" není číslo");
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
