/*
 * Checks the caption table that gives every window's controls their texts in two languages. Each
 * entry is a '|'-separated string whose pieces the bindings hand out by position to a window's
 * control caption, hint, column, item, title or message. It checks that the built-in table is
 * complete, that every non-empty piece is bound, and how lookups fall back when a piece is empty.
 * Last, a settings file can override entries, in UTF-8 or Windows-1250; the texts are written back
 * as UTF-8, and loading the built-in table returns to the default language.
 */
#include "core/captions/captions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "core/settings/settings.h"
#include "shell_fixture.h"

namespace tervio {
namespace {

constexpr int kEn = kFirstLanguage;
constexpr int kCz = kSecondLanguage;

bool IsSpare(int entry) {
  // 198..200 and 205..206 were left over when the event generator and digitizing took
  // their entries (207 and 208 went to the coordinate systems).
  return entry == 8 || entry == 9 || (entry >= 11 && entry <= 19) ||
         (entry >= 198 && entry <= 200) || (entry >= 205 && entry <= 206);
}

TEST(CaptionTable, BuiltInTableHasBothLanguagesForEveryEntry) {
  CaptionTable t;
  t.LoadBuiltIn();
  int filled = 0;
  for (int i = 0; i < kCaptionCount; ++i) {
    const std::string& en = t.Text(i, kEn);
    const std::string& cz = t.Text(i, kCz);
    if (IsSpare(i)) {
      EXPECT_TRUE(en.empty() && cz.empty()) << i;
      continue;
    }
    ++filled;
    EXPECT_FALSE(en.empty()) << i;
    EXPECT_FALSE(cz.empty()) << i;
    // Windows take the pieces by position, so both languages have the same number.
    EXPECT_EQ(t.Pieces(i, kEn).size(), t.Pieces(i, kCz).size()) << i;
    // Both languages must have the same count of '&' marks, since a lookup result such as "&Add
    // ..." keeps them.
    EXPECT_EQ(std::count(en.begin(), en.end(), '&'), std::count(cz.begin(), cz.end(), '&')) << i;
  }
  // The spare entries are 8 and 9, 11..19 (9 entries), 198..200 (3) and 205..206 (2): 11, 3 and 2
  // entries, all of them left empty.
  EXPECT_EQ(filled, kCaptionCount - 11 - 3 - 2);
  // An index past the end or below zero gives an empty string instead of failing.
  EXPECT_EQ(t.Text(kCaptionCount, kEn), "");
  EXPECT_EQ(t.Text(-1, kCz), "");

  // The trailing '|' makes a fifth, empty piece.
  EXPECT_EQ(t.Text(0, kEn), "File|Image: resize, move(VodoDar)|Digitize GeoObject|Map Extent|");
  EXPECT_EQ(t.Text(155, kEn),
            "Applet setting|Config fileName:|Layer_name.zip|Data path:  AppletURL/|Make All");
  EXPECT_EQ(t.Text(0, kCz), "Soubor|OrtoVodoDara: umístění|Digitalizace objektů|Mapový Extent|");
  EXPECT_EQ(t.Text(4, kCz),
            "O&tevři projekt|Vymazat aktuální bod|Přidat|Přidat aktuální bod do geoObjektu");
  EXPECT_EQ(
      t.Text(10, kCz),
      "Nastavit|Předchozí|Aktuální|Následný|Extent podkladu:|Levý|Horní|Pravý|Spodní|Schovat");
  EXPECT_EQ(t.Text(20, kCz),
            "Zvetšit|NázevPol:|TypPoložky:|Velikost:|Des.míso:|Změnit položku|Nová položka|"
            "Zrušit položku|Původní");
  EXPECT_EQ(t.Text(22, kCz), "Náhled");
  EXPECT_EQ(t.Text(23, kCz), "Popis info");
  EXPECT_EQ(t.Text(24, kCz), "Popis napiš");
  EXPECT_EQ(t.Text(25, kCz), "Popis ukryj");
  EXPECT_EQ(t.Text(122, kCz), "Editace popisu geoObjektu:");

  // Clear empties every entry in both languages.
  t.Clear();
  for (int i = 0; i < kCaptionCount; ++i)
    EXPECT_TRUE(t.Text(i, kEn).empty() && t.Text(i, kCz).empty());
}

TEST(CaptionTable, BindingsCoverEveryPiece) {
  std::set<std::pair<int, int>> used;
  std::set<std::tuple<std::string_view, std::string_view, CaptionTarget, int>> controls;
  for (const CaptionBinding& b : CaptionTable::Bindings()) {
    ASSERT_GE(b.Entry, 0);
    ASSERT_LT(b.Entry, kCaptionCount);
    EXPECT_FALSE(IsSpare(b.Entry)) << b.Window << "." << b.Control;
    const std::string en(CaptionTable::BuiltInText(b.Entry, kEn));
    // The piece count is the number of '|' plus one. For example, entry 0's English text has four
    // bars and so five pieces, the last one empty.
    const int pieces = static_cast<int>(std::count(en.begin(), en.end(), '|')) + 1;
    EXPECT_LT(b.Piece, pieces) << b.Window << "." << b.Control;
    // Only a window title binding has no control name. Every other target names a control.
    EXPECT_EQ(b.Control.empty(), b.Target == CaptionTarget::Title) << b.Window;
    // insert() returns false in .second when the same window, control, target and index is already
    // in the set.
    EXPECT_TRUE(controls.insert({b.Window, b.Control, b.Target, b.Index}).second)
        << "bound twice: " << b.Window << "." << b.Control;
    // A negative Piece binds the whole entry, so every one of its pieces counts as used.
    if (b.Piece < 0) {
      for (int p = 0; p < pieces; ++p) used.insert({b.Entry, p});
    } else {
      used.insert({b.Entry, b.Piece});
    }
  }
  CaptionTable t;
  t.LoadBuiltIn();
  for (int i = 0; i < kCaptionCount; ++i) {
    const std::vector<std::string> pieces = t.Pieces(i, kEn);
    for (int p = 0; p < static_cast<int>(pieces.size()); ++p) {
      // Empty pieces, such as the one after a final '|', need no binding.
      if (!pieces[p].empty()) EXPECT_TRUE(used.count({i, p})) << "entry " << i << " piece " << p;
    }
  }
  const std::vector<std::string_view> windows = CaptionTable::Windows();
  ASSERT_GE(windows.size(), 7u);
  EXPECT_EQ(std::vector<std::string_view>(windows.begin(), windows.begin() + 7),
            (std::vector<std::string_view>{"TAction", "TViewMap", "TSetLayerDialog", "TPropr",
                                           "TProjectLst", "TFMon", "TfindGeo"}));
}

TEST(CaptionTable, LookupInBothLanguages) {
  CaptionTable t;
  t.LoadBuiltIn();
  using T = CaptionTarget;
  EXPECT_EQ(t.Lookup("TAction", "AddMM", T::Caption, kEn), "&Add ...");
  EXPECT_EQ(t.Lookup("TAction", "AddMM", T::Caption, kCz), "&Přidat ...");
  EXPECT_EQ(t.Lookup("TViewMap", "SBDigi", T::Hint, kCz), "Digitalizace objektů");
  EXPECT_EQ(t.Lookup("TSelectGeo", "RGLog", T::Caption, kEn), "Operator");  // trimmed
  EXPECT_EQ(t.Lookup("TSelectGeo", "SG", T::Column, kEn, 2), "operator");
  EXPECT_EQ(t.Lookup("TFClip", "RGObject", T::Item, kCz, 2), "Polygon");
  EXPECT_EQ(t.Lookup("TfindGeo", "", T::Title, kEn), "Find geoObject");
  EXPECT_EQ(t.Lookup("TAction", "CBFind", T::Hint, kCz), "Najít geoObjekt");
  EXPECT_EQ(t.Lookup("TAction", "NoSuchControl", T::Caption, kEn), std::nullopt);
  EXPECT_EQ(t.Message("TAction", "SaveLayerTitle", kEn), "Sa&ve ... (*.tvo)");
  EXPECT_EQ(t.Message("TViewMap", "EditLabelTitle", kCz), "Editace popisu geoObjektu:");
  EXPECT_EQ(t.Message("TPropr", "AppletProjectCaptions", kEn),
            "#Load Projects|Select Project:|Close|#Load List|#Legend|#EventMonitor List|#Run|Stop");

  const std::vector<ResolvedCaption> find = t.ResolveWindow("TfindGeo", kCz);
  // The nine pieces of its entry, then the list commands, their hint and dialog texts.
  ASSERT_EQ(find.size(), 16u);
  EXPECT_EQ(find[0].Binding->Control, "Label1");
  EXPECT_EQ(find[0].Text, "Vyberte vrstvu:");
  EXPECT_EQ(find[3].Binding->Target, CaptionTarget::Item);
  EXPECT_EQ(find[3].Text, "shodně");
}

TEST(CaptionTable, EmptyPiecesKeepCaptionsOrTakeTheFallback) {
  CaptionTable t;  // as after a settings file without caption keys
  using T = CaptionTarget;
  // In an empty table, a caption with no text stays as it is (nullopt), while the hint of the same
  // control takes its fallback text.
  EXPECT_EQ(t.Lookup("TAction", "CBleg", T::Caption, kCz), std::nullopt);
  EXPECT_EQ(t.Lookup("TAction", "CBleg", T::Hint, kCz), "Legend");
  EXPECT_EQ(t.Lookup("TViewMap", "SBImage", T::Hint, kEn), "Image resize, move  (VodoDar)");
  EXPECT_EQ(t.Lookup("TSetLayerDialog", "", T::Title, kEn), "Set layers");
  EXPECT_EQ(t.Lookup("TProjectLst", "SG", T::Column, kEn, 1), "Project name");
  // Messages fall back to the built-in English text.
  EXPECT_EQ(t.Message("TAction", "OpenLayerTitle", kCz), "Open shape file");
  // Only bindings that change something are listed.
  for (const ResolvedCaption& r : t.ResolveWindow("TAction", kEn)) {
    // Every resolved binding has a fallback or is a message; a binding that would leave the
    // control unchanged is not listed.
    EXPECT_FALSE(r.Binding->Fallback.empty() && r.Binding->Target != T::Message);
  }

  // An entry with fewer pieces than the window needs leaves the other controls alone.
  t.SetText(159, kCz, " Jen vrstva |");
  // Entry 159 now splits into " Jen vrstva " and an empty piece. Piece 0 is trimmed for Label1;
  // Label2 gets the empty piece and Button3 a piece that does not exist, so both stay unchanged.
  EXPECT_EQ(t.Lookup("TfindGeo", "Label1", T::Caption, kCz), "Jen vrstva");
  EXPECT_EQ(t.Lookup("TfindGeo", "Label2", T::Caption, kCz), std::nullopt);
  EXPECT_EQ(t.Lookup("TfindGeo", "Button3", T::Caption, kCz), std::nullopt);
}

class CaptionSettings : public testing::ShellDirTest {};

TEST_F(CaptionSettings, SettingsFileOverridesTheTableInUtf8OrWindows1250) {
  Write("prog/Tervio.ini",
        "[Language]\r\n"
        "actual=1\r\n"
        "fst_23=Label mode\r\n"
        "nxt_23=Popis \xE8\xE1ry\r\n"    // Windows-1250
        "nxt_24=Popis napi\xC5\xA1\r\n"  // UTF-8
        "fst_42= Quit \r\n"
        "nxtName=\xC8\x65\x9Atina\r\n");  // "Čeština" in Windows-1250
  TgF s;
  s.SetProgramDir(Prog());
  s.ReadSettings();
  // "actual=1" selects the second language, which CaptionText then reads.
  EXPECT_EQ(s.LanguageIndex, 1);
  EXPECT_EQ(s.SecondLanguageName, "Čeština");
  EXPECT_EQ(s.Captions.Text(23, kEn), "Label mode");
  // The Windows-1250 value of nxt_23 and the UTF-8 value of nxt_24 in the same file both come out
  // as UTF-8.
  EXPECT_EQ(s.CaptionText(23), "Popis čáry");
  EXPECT_EQ(s.CaptionText(24), "Popis napiš");
  // The spaces around " Quit " are trimmed.
  EXPECT_EQ(s.Captions.Text(42, kEn), "Quit");
  EXPECT_EQ(s.CaptionText(42), "");  // missing key: empty entry
  EXPECT_EQ(s.Captions.Lookup("TAction", "BLabel", CaptionTarget::Caption, kCz), "Popis čáry");
  EXPECT_EQ(s.Captions.Lookup("TAction", "Button1", CaptionTarget::Caption, kCz), std::nullopt);

  // Written back as UTF-8, only entries with a first-language text.
  ASSERT_TRUE(s.WriteSettings().Ok());
  const std::string text = Read("prog/Tervio.ini");
  EXPECT_NE(text.find("nxt_23=Popis \xC4\x8D\xC3\xA1ry\r\n"), std::string::npos);
  // find equal to rfind means "nxt_24=" occurs exactly once in the written file.
  EXPECT_EQ(text.find("nxt_24="), text.rfind("nxt_24="));  // kept, not duplicated
  // Entry 0 has no first-language text, because the file set none, so it is not written.
  EXPECT_EQ(text.find("fst_0="), std::string::npos);

  // "Default" while Czech is shown: English, and the built-in Czech texts for later.
  s.LoadBuiltInCaptions();
  // Loading the built-in captions also resets the language to the first one and the second
  // language's name to "Czech".
  EXPECT_EQ(s.LanguageIndex, 0);
  EXPECT_EQ(s.SecondLanguageName, "Czech");
  EXPECT_EQ(s.CaptionText(23), "Label info");
  EXPECT_EQ(s.Captions.Text(23, kCz), "Popis info");
}

}  // namespace
}  // namespace tervio
