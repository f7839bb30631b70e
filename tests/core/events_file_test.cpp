#include "core/eventfile/event_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include "core/eventfile/date_format.h"

#include "core/eventfile/date_format.h"

namespace tervio {
namespace {

constexpr const char* kFullFile =
    "[Dynamic]\r\n"
    "; createLayer = LAYER_NAME|POINT/LINE/POLY|LABEL|x0|y0|...xX|yY\r\n"
    "createLayer=cars|point|car 1|10|20|\r\n"
    "addObject=cars|car 2|30,5|40|\r\n"
    "modifyObject=cars|0|car 1|11|21|\r\n"
    "setLayerFont=cars|1|red|12|1|\r\n"
    "[Static]\r\n"
    "loop=3\r\n"
    "interval=2\r\n"
    "refresh=0\r\n"
    "saveMetafile=map[#yyyymmddhhnnss#].emf\r\n"
    "eMessage=tick\r\n"
    "eventCount=2\r\n"
    "eLayer1=0\r\n"
    "eObject1=1\r\n"
    "eFillColor1=red\r\n"
    "eObjectSize1=30\r\n"
    "eMoveXY1= P10|M2,5 \r\n"
    "eMessage1=at ~x ~y\r\n"
    "eLayer2=0\r\n"
    "eObject2=0\r\n"
    "eRangeColor2=1\r\n"
    "eBeginColor2=0:0:0\r\n"
    "eEndColor2=255:255:255\r\n"
    "eMinValue2=0\r\n"
    "eMaxValue2=10\r\n"
    "eValue2=5.5\r\n";

TEST(EventFile, ReadsCommandsSettingsAndEvents) {
  const EventFile f = ParseEventFile(kFullFile);
  ASSERT_TRUE(f.DynamicPresent);
  ASSERT_EQ(f.Commands.size(), 4u);
  EXPECT_EQ(f.Commands[0].Kind, EventCommandKind::CreateLayer);
  EXPECT_EQ(f.Commands[0].Value, "cars|point|car 1|10|20|");
  EXPECT_EQ(f.Commands[3].Kind, EventCommandKind::SetLayerFont);
  const EventStatic& s = f.Static;
  EXPECT_EQ(s.Loop, 3);
  EXPECT_EQ(s.Interval, 2);
  EXPECT_FALSE(s.Refresh);
  EXPECT_EQ(s.SaveMetafile, "map[#yyyymmddhhnnss#].emf");
  EXPECT_EQ(s.Message, "tick");
  ASSERT_EQ(s.Events.size(), 2u);
  EXPECT_FALSE(s.EventsCut);
  EXPECT_EQ(s.Events[0].FillColor, 0x0000FF);
  EXPECT_EQ(s.Events[0].ObjectSize, 30);
  EXPECT_EQ(s.Events[0].MoveX, "p10");  // eMoveXY replaces eMoveX and eMoveY
  EXPECT_EQ(s.Events[0].MoveY, "m2,5");
  EXPECT_TRUE(s.Events[1].RangeColor);
  EXPECT_EQ(s.Events[1].EndColor, 0xFFFFFF);
  EXPECT_DOUBLE_EQ(s.Events[1].Value, 5.5);
  EXPECT_TRUE(f.Problems.empty());
}

TEST(EventFile, MoveXYEndsEachValueAtABar) {
  // The generator's mask and the demo series write "X|Y|"; the Y value ends at its "|".
  const struct {
    const char* Text;
    const char* X;
    const char* Y;
  } cases[] = {
      {"p10|m20|", "p10", "m20"}, {"p10|m20", "p10", "m20"}, {" P1 | M2,5 |", "p1", "m2,5"},
      {"10|", "10", ""},          {"|m5|", "", "m5"},        {"p3", "p3", ""},
  };
  for (const auto& c : cases) {
    const EventFile f = ParseEventFile(std::string("[Static]\neventCount=1\neLayer1=0\n") +
                                       "eObject1=0\neMoveX1=p99\neMoveXY1=" + c.Text + "\n");
    ASSERT_EQ(f.Static.Events.size(), 1u) << c.Text;
    EXPECT_EQ(f.Static.Events[0].MoveX, c.X) << c.Text;
    EXPECT_EQ(f.Static.Events[0].MoveY, c.Y) << c.Text;
  }
}

TEST(EventFile, DynamicScanStopsAtFirstOtherKey) {
  // [Static] first: its first key ends the scan before any command.
  const EventFile late =
      ParseEventFile("[Static]\neventCount=0\n[Dynamic]\ncreateLayer=a|point|x|1|2|\n");
  EXPECT_TRUE(late.DynamicPresent);
  EXPECT_TRUE(late.Commands.empty());
  // Only blank command values: the section counts as absent.
  EXPECT_FALSE(ParseEventFile("[Dynamic]\ncreateLayer=  \n[Static]\n").DynamicPresent);
  // Keys are matched by their start in any case; the value runs to a further "=".
  const EventFile eq =
      ParseEventFile("[Dynamic]\naddObject=a|b|1|2|\n AddObject2 = a|b|3|4|=junk\n");
  ASSERT_EQ(eq.Commands.size(), 2u);
  EXPECT_EQ(eq.Commands[1].Value, "a|b|3|4|");
}

TEST(EventFile, MissingLayerEndsTheEvents) {
  const EventFile f = ParseEventFile(
      "[Static]\neventCount=3\neLayer1=0\neObject1=0\neLayer2=1\n"
      "eLayer3=0\neObject3=0\n");
  EXPECT_EQ(f.Static.Events.size(), 1u);
  EXPECT_TRUE(f.Static.EventsCut);
  ASSERT_EQ(f.Problems.size(), 1u);
  EXPECT_EQ(f.Problems[0], "Event file ends at event 2 of 3");
}

TEST(EventFile, BadValuesTakeDefaults) {
  const EventFile f = ParseEventFile(
      "[Static]\nEVENTCOUNT=1\neventCount=9\ninterval=fast\neLayer1=0\neObject1=0\n"
      "eObjectType1=x\neFillColor1=reddish\neOutLineColor1=300:0:0\neHide1=\n");
  EXPECT_EQ(f.Static.EventCount, 1);  // the first occurrence counts
  EXPECT_EQ(f.Static.Interval, -1);
  const EventRecord& e = f.Static.Events.at(0);
  EXPECT_EQ(e.ObjectType, -1);
  EXPECT_EQ(e.FillColor, kNoColor);
  EXPECT_EQ(e.OutLineColor, kNoColor);
  EXPECT_EQ(e.Hide, -1);
}

// A writer rewriting the file while the monitor reads it leaves any prefix of it: every cut
// reads without harm, and the cuts that lose the settings or events say so.
TEST(EventFile, EveryTruncationReadsToDefaults) {
  const std::string full = kFullFile;
  for (size_t n = 0; n <= full.size(); ++n) {
    const EventFile f = ParseEventFile(std::string_view(full).substr(0, n));
    EXPECT_LE(f.Static.Events.size(), 2u);
    EXPECT_LE(f.Commands.size(), 4u);
    if (n == 0) EXPECT_EQ(f.Problems, std::vector<std::string>{"Event file is empty"});
    if (f.StaticPresent && f.Static.EventCount == 2 && f.Static.Events.size() < 2)
      EXPECT_FALSE(f.Problems.empty()) << n;
  }
  EXPECT_EQ(ParseEventFile("\x01\x02garbage\x00\xff").Problems,
            std::vector<std::string>{"Event file has no [Static] section"});
}

// A file as a writer changes it under the reader: every look at it (its stamp or its bytes)
// sees the next state of a script, the last state staying. No thread and no clock: each
// case is the same every run.
struct WrittenFile {
  struct State {
    std::string Text;
    int64_t Modified = 0;  // nanoseconds
    int64_t Size = -1;     // what its stamp says; -1: the text's size
  };
  std::vector<State> States;
  int64_t Now = int64_t{2'000'000'000} * 1'000'000'000;
  bool Unreadable = false;
  int Looks = 0, Reads = 0, Pauses = 0;

  const State& Next() {
    const State& s = States[std::min<size_t>(static_cast<size_t>(Looks), States.size() - 1)];
    ++Looks;
    return s;
  }
  EventFileAccess Access() {
    EventFileAccess a;
    a.Stamp = [this](const std::string&) {
      const State& s = Next();
      return EventFileStamp{true,       1,
                            1,          s.Size < 0 ? static_cast<int64_t>(s.Text.size()) : s.Size,
                            s.Modified, s.Modified};
    };
    a.Read = [this](const std::string&, std::string& text) {
      ++Reads;
      text = Next().Text;
      return Unreadable ? Error::Fail("Permission denied") : Error{};
    };
    a.NowNs = [this] { return Now; };
    a.Pause = [this] { ++Pauses; };
    return a;
  }
};

// Reading a file whole or not at all: a file that changed while it was read (or was cut
// short, or was written a moment ago and changed again) is read again; one that changes
// during every attempt is not used and says so in one line, as a cut-off file does.
TEST(EventFile, ReadWholeOrNotAtAll) {
  // Two versions that differ at their start and at their end: a mix of both paints the
  // object of one in the colour of the other.
  const auto paint = [](const char* object, const char* colour) {
    return std::string("[Static]\neLayer1=0\neObject1=") + object +
           "\neventCount=1\neFillColor1=" + colour + "\n";
  };
  const std::string lime = paint("4", "lime"), blue = paint("7", "blue");
  ASSERT_EQ(lime.size(), blue.size());
  const std::string torn = lime.substr(0, lime.size() / 2) + blue.substr(lime.size() / 2);
  constexpr int64_t t1 = int64_t{1'000'000'000} * 1'000'000'000, t2 = t1 + 1'000'000;
  constexpr Color kLime = 0x00FF00, kBlue = 0xFF0000;
  struct Case {
    const char* Name;
    std::vector<WrittenFile::State> States;  // stamp, bytes, stamp, ...
    Color Fill;                              // kNoColor: nothing applied
    int Reads;
  };
  const std::vector<Case> cases = {
      {"steady", {{lime, t1}}, kLime, 1},
      {"changed during the first read", {{lime, t1}, {torn, t1}, {blue, t2}, {blue, t2}}, kBlue, 2},
      {"changed between two reads", {{lime, t1}, {lime, t1}, {blue, t2}, {blue, t2}}, kBlue, 2},
      {"cut short, then whole",
       {{lime, t1, 999}, {lime, t1, 999}, {lime, t1, 999}, {lime, t1}},
       kLime,
       2},
      {"keeps changing",
       {{lime, t1},
        {torn, t1},
        {blue, t2},
        {blue, t2 + 1},
        {torn, t2 + 1},
        {lime, t2 + 2},
        {lime, t2 + 3},
        {torn, t2 + 3},
        {blue, t2 + 4}},
       kNoColor,
       kEventFileReadAttempts},
      {"stays cut short", {{lime, t1, 999}}, kNoColor, kEventFileReadAttempts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WrittenFile file;
    file.States = c.States;
    const EventFile read = ReadEventFile("event.mon", file.Access());
    EXPECT_EQ(file.Reads, c.Reads);
    if (c.Fill == kNoColor) {
      EXPECT_TRUE(read.Static.Events.empty());
      EXPECT_EQ(read.Problems, std::vector<std::string>{"Event file changed while it was read"});
    } else {
      ASSERT_EQ(read.Static.Events.size(), 1u);
      EXPECT_EQ(read.Static.Events[0].FillColor, c.Fill);
      EXPECT_EQ(read.Static.Events[0].Object, c.Fill == kLime ? 4 : 7);
      EXPECT_TRUE(read.Problems.empty());
    }
  }

  // A file written a moment ago is taken once it stayed unchanged for the quiet time, and
  // read again when it did not.
  WrittenFile recent;
  recent.Now = t1 + kEventFileQuietNs / 2;
  recent.States = {{lime, t1}, {lime, t1}, {lime, t1}, {lime, t1}};
  EXPECT_EQ(ReadEventFile("event.mon", recent.Access()).Static.Events.size(), 1u);
  EXPECT_EQ(recent.Reads, 1);
  EXPECT_EQ(recent.Pauses, 1);
  WrittenFile busy;
  busy.Now = t1 + kEventFileQuietNs / 2;
  busy.States = {{torn, t1}, {torn, t1}, {torn, t1}, {blue, t2}};
  const EventFile settled = ReadEventFile("event.mon", busy.Access());
  ASSERT_EQ(settled.Static.Events.size(), 1u);
  EXPECT_EQ(settled.Static.Events[0].FillColor, kBlue);
  EXPECT_EQ(busy.Reads, 2);

  // A file that cannot be read is not tried again.
  WrittenFile denied;
  denied.Unreadable = true;
  denied.States = {{lime, t1}};
  EXPECT_EQ(ReadEventFile("event.mon", denied.Access()).Problems,
            std::vector<std::string>{"Event file unreadable (Permission denied)"});
  EXPECT_EQ(denied.Reads, 1);
}

TEST(EventFile, ScientificText) {
  struct Case {
    double Value;
    const char* Text;
  };
  const Case cases[] = {
      {1500, " 1.50000000000000E+0003"},
      {-0.00125, "-1.25000000000000E-0003"},
      {0, " 0.00000000000000E+0000"},
      {1e300, " 1.00000000000000E+0300"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScientificText(c.Value), c.Text);
    EXPECT_EQ(ScientificText(c.Value).size(), 23u);
  }
  EXPECT_EQ(ReplaceCoordinates("x=~x y=~Y ~X", 1500, 2),
            "x= 1.50000000000000E+0003 y= 2.00000000000000E+0000 ~X");
}

TEST(DateFormat, PatternsAndPlaceholders) {
  DateTime t;
  t.Year = 2002, t.Month = 3, t.Day = 15, t.Hour = 14, t.Minute = 5, t.Second = 0;
  t.DayOfWeek = 5;
  struct Case {
    const char* Pattern;
    const char* Text;
  };
  const Case cases[] = {
      {"yyyymmddhhnnss", "20020315140500"},
      {"hh:mm", "14:05"},  // m after an hour is the minute
      {"d.m.yy", "15.3.02"},
      {"dddd, mmmm d", "Friday, March 15"},
      {"h:nn am/pm", "2:05 pm"},
      {"'day' dd", "day 15"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.Pattern, t), c.Text) << c.Pattern;
  EXPECT_EQ(ExpandDatePattern("stored [#hh:nn#] ok", t), "stored 14:05 ok");
  EXPECT_EQ(ExpandDatePattern("map[#yyyymmddhhnnss#].emf", t), "map20020315140500.emf");
  EXPECT_EQ(ExpandDatePattern("open [# only", t), "open [# only");
  EXPECT_EQ(ExpandDatePattern("#] before [#", t), "#] before [#");
  // In a file name the pattern cannot add directories.
  EXPECT_EQ(ExpandDatePattern("m[#dd/mm#].wmf", t, true), "m15-03.wmf");
}

}  // namespace
}  // namespace tervio
