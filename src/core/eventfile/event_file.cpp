#include "core/eventfile/event_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/base/named_colors.h"
#include "core/base/text.h"
#include "core/io/file_io.h"
#include "core/io/ini_file.h"

namespace tervio {

namespace {

constexpr std::string_view kDynamic = "Dynamic";
constexpr std::string_view kStatic = "Static";

struct CommandKey {
  std::string_view Key;  // lower case
  EventCommandKind Kind;
};
constexpr CommandKey kCommandKeys[] = {
    {"createlayer", EventCommandKind::CreateLayer},
    {"addobject", EventCommandKind::AddObject},
    {"modifyobject", EventCommandKind::ModifyObject},
    {"setlayerfont", EventCommandKind::SetLayerFont},
};

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Reads the [Dynamic] commands by scanning every line of the file in order: comments,
// section lines and blank keys are passed over, the first key that is not a command ends
// the scan.
void ScanCommands(const IniFile& ini, EventFile& out) {
  for (const std::string& line : ini.Lines()) {
    const size_t eq = line.find('=');
    const std::string key = AsciiLower(Trim(std::string_view(line).substr(0, eq)));
    if (key.empty() || key[0] == ';') continue;
    if (key[0] == '[' && key.find(']') != std::string::npos) continue;
    const CommandKey* found = nullptr;
    for (const CommandKey& c : kCommandKeys)
      if (StartsWith(key, c.Key)) found = &c;
    if (!found) break;
    std::string value;
    if (eq != std::string::npos) {
      const size_t next = line.find('=', eq + 1);
      const size_t end = next == std::string::npos ? line.size() : next;
      value = std::string(Trim(std::string_view(line).substr(eq + 1, end - eq - 1)));
    }
    out.Commands.push_back({found->Kind, std::move(value)});
  }
}

std::string MoveText(const IniFile& ini, const std::string& key) {
  return AsciiLower(Trim(ini.ReadString(kStatic, key)));
}

EventRecord ReadEvent(const IniFile& ini, const std::string& n) {
  EventRecord e;
  auto integer = [&](const char* key, int32_t def) {
    return ini.ReadInteger(kStatic, key + n, def);
  };
  auto flag = [&](const char* key) { return ini.ReadBool(kStatic, key + n, false); };
  auto text = [&](const char* key) { return ini.ReadString(kStatic, key + n); };
  auto number = [&](const char* key) { return ini.ReadFloat(kStatic, key + n, 0); };
  e.Layer = integer("eLayer", -1);
  e.Object = integer("eObject", -1);
  e.ObjectType = integer("eObjectType", -1);
  e.ObjectSize = integer("eObjectSize", -1);
  e.RangeColor = flag("eRangeColor");
  e.FillColor = EventColor(text("eFillColor"));
  e.BeginColor = EventColor(text("eBeginColor"));
  e.EndColor = EventColor(text("eEndColor"));
  e.MinValue = number("eMinValue");
  e.MaxValue = number("eMaxValue");
  e.Value = number("eValue");
  e.OutLineColor = EventColor(text("eOutLineColor"));
  e.DblOutLine = integer("eDblOutLine", -1);
  e.Centre = flag("eCentre");
  e.CentreZoom = flag("eCentreZoom");
  e.Blink = flag("eBlink");
  e.Reset = flag("eReset");
  e.Beep = flag("eBeep");
  e.Hide = integer("eHide", -1);
  e.Message = text("eMessage");
  e.LabelSet = text("eLabelSet");
  e.MoveX = MoveText(ini, "eMoveX" + n);
  e.MoveY = MoveText(ini, "eMoveY" + n);
  // "X|Y", and in the form the generator's mask writes, "X|Y|": each value ends at a "|".
  const std::string both = MoveText(ini, "eMoveXY" + n);
  if (!both.empty()) {
    const std::string_view v(both);
    const size_t bar = v.find('|');
    e.MoveX = std::string(Trim(v.substr(0, bar)));
    e.MoveY.clear();
    if (bar != std::string_view::npos) {
      const std::string_view y = v.substr(bar + 1);
      e.MoveY = std::string(Trim(y.substr(0, y.find('|'))));
    }
  }
  return e;
}

void ReadStatic(const IniFile& ini, EventFile& out) {
  EventStatic& s = out.Static;
  s.Load = ini.ReadString(kStatic, "load");
  s.ResetAll = std::string(Trim(ini.ReadString(kStatic, "resetAll")));
  s.Loop = ini.ReadInteger(kStatic, "loop", -1);
  s.Interval = ini.ReadInteger(kStatic, "interval", -1);
  s.Refresh = ini.ReadBool(kStatic, "refresh", true);
  s.ResetMap = ini.ReadInteger(kStatic, "resetMap", 0);
  s.SaveMetafile = ini.ReadString(kStatic, "saveMetafile");
  s.LoadJpgFile = ini.ReadString(kStatic, "loadJpgFile");
  s.Message = ini.ReadString(kStatic, "eMessage");
  s.EventCount = ini.ReadInteger(kStatic, "eventCount", 0);
  // Masks made by older generators name the count "countEvent".
  if (!ini.KeyExists(kStatic, "eventCount"))
    s.EventCount = ini.ReadInteger(kStatic, "countEvent", 0);
  s.MoveAll = ini.ReadInteger(kStatic, "moveAll", 0);
  // A load, a reset or a stop ends the file before its events.
  if (!s.Load.empty() || s.ResetAll == "1" || s.Interval == 0) return;
  // Events are read up to the first one without a layer or object; the loop is bounded by
  // the keys really in the file, whatever eventCount claims.
  for (int32_t i = 1; i <= s.EventCount; ++i) {
    EventRecord e = ReadEvent(ini, std::to_string(i));
    if (e.Layer == -1 || e.Object == -1) {
      s.EventsCut = true;
      out.Problems.push_back("Event file ends at event " + std::to_string(i) + " of " +
                             std::to_string(s.EventCount));
      break;
    }
    s.Events.push_back(std::move(e));
  }
}

}  // namespace

Color EventColor(std::string_view text) {
  text = Trim(text);
  if (text.empty() || !IsColorText(text)) return kNoColor;
  return ColorFromText(text);
}

EventFile ParseEventFile(std::string_view text) {
  EventFile out;
  if (Trim(text).empty()) {
    out.Problems.push_back("Event file is empty");
    return out;
  }
  const IniFile ini = IniFile::FromText(text);
  for (const char* key : {"createLayer", "addObject", "modifyObject", "setLayerFont"})
    if (!Trim(ini.ReadString(kDynamic, key)).empty()) out.DynamicPresent = true;
  if (out.DynamicPresent) ScanCommands(ini, out);
  out.StaticPresent = ini.SectionExists(kStatic);
  if (out.StaticPresent)
    ReadStatic(ini, out);
  else if (!out.DynamicPresent)
    out.Problems.push_back("Event file has no [Static] section");
  return out;
}

EventFileAccess SystemEventFileAccess() {
  EventFileAccess a;
  a.Stamp = [](const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return EventFileStamp{};
    const auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return EventFileStamp{true,
                          static_cast<uint64_t>(st.st_dev),
                          static_cast<uint64_t>(st.st_ino),
                          static_cast<int64_t>(st.st_size),
                          ns(st.st_mtim),
                          ns(st.st_ctim)};
  };
  a.Read = [](const std::string& path, std::string& text) {
    return ReadWholeFile(path, text, kMaxEventFileBytes);
  };
  a.NowNs = [] {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  };
  a.Pause = [] { std::this_thread::sleep_for(std::chrono::nanoseconds(kEventFileQuietNs)); };
  return a;
}

EventFile ReadEventFile(const std::string& path) {
  return ReadEventFile(path, SystemEventFileAccess());
}

EventFile ReadEventFile(const std::string& path, const EventFileAccess& access) {
  // A writer that writes the file in several pieces leaves it unchanged between two of them
  // for a moment, and a read in that moment sees a mix of both versions with no change in
  // between. A file last changed this recently (or in the future: a clock that differs from
  // the file system's is no proof of a quiet file) is therefore taken only after it stayed
  // unchanged for the quiet time; a read that saw a change is retried after the same pause.
  const auto recentlyChanged = [&access](const EventFileStamp& s) {
    return access.NowNs() - std::max(s.ModifiedNs, s.ChangedNs) < kEventFileQuietNs;
  };
  for (int attempt = 0; attempt < kEventFileReadAttempts; ++attempt) {
    if (attempt > 0) access.Pause();
    const EventFileStamp before = access.Stamp(path);
    std::string text;
    const Error err = access.Read(path, text);
    if (err.Failed()) {
      EventFile file;
      file.Problems = {"Event file unreadable (" + err.Reason() + ")"};
      return file;
    }
    // The bytes read are one version of the file only when nothing about it changed
    // meanwhile, all of it was read, and it was not changed just before.
    const EventFileStamp after = access.Stamp(path);
    if (!(before == after) || static_cast<int64_t>(text.size()) != after.Size) continue;
    if (recentlyChanged(after)) {
      access.Pause();
      if (!(access.Stamp(path) == after)) continue;
    }
    return ParseEventFile(text);
  }
  EventFile file;
  file.Problems = {"Event file changed while it was read"};
  return file;
}

std::string ScientificText(double value) {
  if (!std::isfinite(value)) {
    std::string s = std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
    return std::string(23 - s.size(), ' ') + s;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14E", std::fabs(value));
  const char* e = std::strchr(buf, 'E');
  const int exponent = e ? std::atoi(e + 1) : 0;
  std::string out(value < 0 ? "-" : " ");
  out.append(buf, e ? static_cast<size_t>(e - buf) : std::strlen(buf));
  std::snprintf(buf, sizeof buf, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  out += buf;
  return out;
}

namespace {
std::string ReplaceAll(std::string text, std::string_view what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

std::string ReplaceAxis(std::string text, std::string_view lower, std::string_view upper,
                        double value) {
  const std::string_view token = text.find(lower) != std::string::npos ? lower : upper;
  if (text.find(token) == std::string::npos) return text;
  return ReplaceAll(std::move(text), token, ScientificText(value));
}
}  // namespace

std::string ReplaceCoordinates(std::string_view message, double x, double y) {
  std::string text = ReplaceAxis(std::string(message), "~x", "~X", x);
  return ReplaceAxis(std::move(text), "~y", "~Y", y);
}

}  // namespace tervio
