/*
 * Tests the event-file generator: building a mask of key lines from ticked boxes, filling its
 * bracketed placeholders from text fields, joining a directory with a numbered file name, and
 * writing masks to disk as one file, a numbered series, or one file per line of a source text.
 * GeneratorFiles gives each disk test its own empty temporary directory, and ReadText reads
 * results back byte for byte so the "\r\n" line ends the writer emits can be compared exactly. One
 * test parses a filled mask with ParseEventFile to check that the keys the generator writes are
 * the ones the parser reads.
 */
#include "core/eventfile/event_generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/text.h"
#include "core/eventfile/event_file.h"

namespace tervio {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  // Binary mode keeps each "\r\n" as written instead of letting the stream translate line ends.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct GeneratorFiles : ::testing::Test {
  fs::path root;
  void SetUp() override {
    // The gtest random seed and the test name together make the directory unique per test, and
    // remove_all first clears anything a run that never reached TearDown left behind.
    root =
        fs::temp_directory_path() /
        ("tervio_generator_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
};

TEST(EventGenerator, MasksFromTheBoxes) {
  // Nothing ticked: the section and the empty line between the file's and the event's keys.
  EXPECT_EQ(MakeMask({}), (std::vector<std::string>{"[Static]", ""}));

  // One flag per box in MaskBoxes() order, since MakeMask reads the flags by index.
  std::vector<bool> ticked(MaskBoxes().size(), false);
  auto tick = [&](std::string_view name) {
    for (size_t i = 0; i < MaskBoxes().size(); ++i)
      if (MaskBoxes()[i].Name == name) ticked[i] = true;
  };
  for (auto name : {"CBHide", "CBLoop", "CBCount", "CBLayer", "CBObject", "CBRange", "CBMoveXY"})
    tick(name);
  // The lines come out in the mask's own order, not the order ticked: file keys, the blank
  // separator, then event keys numbered 1, with CBRange alone giving six lines.
  EXPECT_EQ(MakeMask(ticked), (std::vector<std::string>{
                                  "[Static]", "loop = [integer]", "eventCount = 1", "",
                                  "eLayer1 = [integer]", "eObject1 = [integer]", "eRangeColor1 = 1",
                                  "eBeginColor1= ", "eEndColor1= ", "eMaxValue1 = [integer/float]",
                                  "eMinValue1 = [integer/float]", "eValue1 = [integer/float]",
                                  "eMoveXY1 = [double]|[double]|", "eHide1 = 1"}));
  EXPECT_EQ(MaskBoxes()[kLoopBox].Name, "CBLoop");
  EXPECT_EQ(InitialMask().front(), "[Static]");
  EXPECT_EQ(InitialMask().size(), 14u);
}

TEST(EventGenerator, GeneratedMaskRunsItsEvent) {
  // The count key the mask writes is the one the monitor reads.
  std::vector<std::string> mask = InitialMask();
  // Fields are taken in placeholder order, so per the checks below the first goes to the message,
  // the second and third to layer and object, and the fifth to the label set.
  mask = FillPlaceholders(mask, {"hello", "2", "5", "cell", "B7"});
  std::string text;
  for (const auto& l : mask) text += l + "\r\n";
  const EventFile f = ParseEventFile(text);
  EXPECT_EQ(f.Static.Message, "hello");
  ASSERT_EQ(f.Static.Events.size(), 1u);
  EXPECT_EQ(f.Static.Events[0].Layer, 2);
  EXPECT_EQ(f.Static.Events[0].Object, 5);
  EXPECT_EQ(f.Static.Events[0].LabelSet, "B7");
  // Files written with the older key still run.
  EXPECT_EQ(ParseEventFile("[Static]\ncountEvent=1\neLayer1=0\neObject1=3\n").Static.Events.size(),
            1u);
}

TEST(EventGenerator, PlaceholdersAndFields) {
  // Pieces are trimmed, a two-character separator splits only as a whole, an empty separator
  // leaves the text whole, and empty input still gives one empty field.
  EXPECT_EQ(SplitTrimmed(" 1 # 2#red ", "#"), (std::vector<std::string>{"1", "2", "red"}));
  EXPECT_EQ(SplitTrimmed("a;;b", ";;"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitTrimmed("a#b", ""), (std::vector<std::string>{"a#b"}));
  EXPECT_EQ(SplitTrimmed("", "#"), (std::vector<std::string>{""}));

  const std::vector<std::string> mask = {"[Static]", "eMessage = at [#hh:nn#] [text]",
                                         "eMoveXY1 = [double]|[double]|", "[Event]",
                                         "eLabelSet1 = [text] [unclosed"};
  // "[#hh:nn#]" is left for time patterns and "[unclosed" has no closing bracket, so neither takes
  // a field; the fifth field finds no placeholder and is dropped.
  EXPECT_EQ(
      FillPlaceholders(mask, {"noon", "p10", "m2", "x", "extra"}),
      (std::vector<std::string>{"[Static]", "eMessage = at [#hh:nn#] noon", "eMoveXY1 = p10|m2|",
                                "[Event]", "eLabelSet1 = x [unclosed"}));
  // Too few fields: the rest become empty; a field holding brackets is not filled again.
  EXPECT_EQ(FillPlaceholders(mask, {"[text]"}),
            (std::vector<std::string>{"[Static]", "eMessage = at [#hh:nn#] [text]", "eMoveXY1 = ||",
                                      "[Event]", "eLabelSet1 =  [unclosed"}));
}

TEST(EventGenerator, FilePaths) {
  // The number goes before the file name, a missing slash is added, and backslashes become slashes
  // with repeats collapsed.
  EXPECT_EQ(GeneratedFilePath("/tmp/ev/", "3", "event.mon"), "/tmp/ev/3event.mon");
  EXPECT_EQ(GeneratedFilePath("/tmp/ev", "", "event.mon"), "/tmp/ev/event.mon");
  EXPECT_EQ(GeneratedFilePath("Data\\Events\\\\", "0", "e.mon"), "Data/Events/0e.mon");
}

TEST_F(GeneratorFiles, WritesOneFileOrANumberedSeries) {
  const std::vector<std::string> mask = {"[Static]", "eventCount=1", ""};
  GenerateRequest r;
  // Neither "deep" nor "er" exists yet, so every missing level must be created.
  r.Dir = (root / "deep" / "er").string() + "/";
  r.FileName = "event.mon";
  r.Count = 3;
  // Count 3 gives files numbered 0 to 2, each holding the mask joined with "\r\n".
  GenerateResult res = GenerateEventFiles(r, mask);
  ASSERT_TRUE(res.Ok()) << res.Reason;
  EXPECT_EQ(res.Written, 3);
  for (const char* n : {"0event.mon", "1event.mon", "2event.mon"})
    EXPECT_EQ(ReadText(root / "deep" / "er" / n), "[Static]\r\neventCount=1\r\n\r\n") << n;
  EXPECT_FALSE(fs::exists(root / "deep" / "er" / "3event.mon"));

  // One file, replacing the old one; an empty destination is the monitor's data directory.
  r.Count = 0;
  // With Count 0 one unnumbered file is written; Dir " " is blank after trimming, so DataEventsDir
  // is used instead.
  r.DataEventsDir = (root / "deep" / "er").string();
  r.Dir = " ";
  ASSERT_TRUE(GenerateEventFiles(r, {"[Static]"}).Ok());
  EXPECT_EQ(ReadText(root / "deep" / "er" / "event.mon"), "[Static]\r\n");
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root / "deep" / "er")) ++files;
  // Three series files plus event.mon; any extra entry would be a leftover temporary.
  EXPECT_EQ(files, 4u);  // no temporary file left behind

  r.FileName = "  ";
  // A file name of only spaces is refused before anything is written.
  EXPECT_EQ(GenerateEventFiles(r, mask).Fault, GenerateFault::NoFileName);
}

TEST_F(GeneratorFiles, FailuresStopTheSeries) {
  GenerateRequest r;
  r.FileName = "event.mon";
  r.Count = 2;
  // A file where the directory should be.
  std::ofstream(root / "blocked") << "x";
  // A path under a regular file cannot become a directory, and Path reports the directory as
  // given.
  r.Dir = (root / "blocked" / "ev").string();
  GenerateResult res = GenerateEventFiles(r, {"[Static]"});
  EXPECT_EQ(res.Fault, GenerateFault::CantCreateDir);
  EXPECT_EQ(res.Path, r.Dir);
  EXPECT_EQ(res.Written, 0);
  r.Dir = "C:\\ev\\";  // a Windows drive names nothing here
  EXPECT_EQ(GenerateEventFiles(r, {"[Static]"}).Fault, GenerateFault::CantCreateDir);

  // A file of the series that cannot be replaced (a directory holds its name): the files
  // before it are written, the ones after it are not.
  fs::create_directories(root / "ev" / "1event.mon" / "inside");
  r.Dir = (root / "ev").string();
  r.Count = 3;
  // 1event.mon is a non-empty directory, so it cannot be replaced; 0event.mon is already written
  // and the series stops there.
  res = GenerateEventFiles(r, {"[Static]"});
  EXPECT_EQ(res.Fault, GenerateFault::CantWrite);
  EXPECT_EQ(res.Path, (root / "ev" / "1event.mon").string());
  EXPECT_FALSE(res.Reason.empty());
  EXPECT_EQ(res.Written, 1);
  EXPECT_TRUE(fs::exists(root / "ev" / "0event.mon"));
  EXPECT_FALSE(fs::exists(root / "ev" / "2event.mon"));
}

TEST_F(GeneratorFiles, SourceFileLinesBecomeANumberedSeries) {
  // Mixed "\r\n" and "\n" ends, an empty line, a line of spaces, and a last line with no end: only
  // the two lines with text make files, numbered 0 and 1 without gaps.
  std::ofstream(root / "src.txt", std::ios::binary) << "0#3#red\r\n\r\n   \n1#4#blue";
  const std::vector<std::string> mask = {"[Static]", "eventCount=1", "eLayer1 = [integer]",
                                         "eObject1 = [integer]", "eFillColor1 = [text]"};
  GenerateRequest r;
  r.Dir = (root / "ev").string();
  r.FileName = "event.mon";
  r.Count = 9;  // not used: one file per line with text
  // Each line is split on "#" into the placeholder fields, so "0#3#red" gives layer 0, object 3
  // and fill colour red.
  const GenerateResult res = GenerateFromSource(r, mask, (root / "src.txt").string(), "#");
  ASSERT_TRUE(res.Ok());
  EXPECT_EQ(res.Written, 2);
  EXPECT_FALSE(fs::exists(root / "ev" / "2event.mon"));
  const EventFile second = ParseEventFile(ReadText(root / "ev" / "1event.mon"));
  ASSERT_EQ(second.Static.Events.size(), 1u);
  EXPECT_EQ(second.Static.Events[0].Layer, 1);
  EXPECT_EQ(second.Static.Events[0].Object, 4);
  EXPECT_EQ(ReadText(root / "ev" / "0event.mon"),
            "[Static]\r\neventCount=1\r\neLayer1 = 0\r\neObject1 = 3\r\neFillColor1 = red\r\n");

  // Lines of only whitespace give SourceEmpty, kept apart from a missing file, which gives
  // SourceUnreadable.
  std::ofstream(root / "blank.txt") << "\n  \n";
  EXPECT_EQ(GenerateFromSource(r, mask, (root / "blank.txt").string(), "#").Fault,
            GenerateFault::SourceEmpty);
  EXPECT_EQ(GenerateFromSource(r, mask, (root / "none.txt").string(), "#").Fault,
            GenerateFault::SourceUnreadable);
}

}  // namespace
}  // namespace tervio
