// An event file read into a value: the commands of its [Dynamic] section in file order, the
// settings of its [Static] section and its numbered events. Reading never fails: whatever
// the bytes (an empty file, a file cut off while its writer rewrites it, binary garbage),
// missing or unreadable keys take their defaults and Problems says what looked wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/base/geo_types.h"

namespace tervio {

// Commands of the [Dynamic] section, in the numbering the command executor uses.
enum class EventCommandKind : int32_t {
  CreateLayer = 0,
  AddObject = 1,
  ModifyObject = 2,
  SetLayerFont = 3
};

struct EventCommand {
  EventCommandKind Kind;
  std::string Value;  // the text after "=", up to a further "=", trimmed
};

// One numbered event of the [Static] section.
struct EventRecord {
  int32_t Layer = -1, Object = -1;
  int32_t ObjectType = -1;  // new style index; -1 keeps it
  int32_t ObjectSize = -1;  // new symbol size; only 5..25 is taken
  bool RangeColor = false;
  Color FillColor = kNoColor;
  Color BeginColor = kNoColor, EndColor = kNoColor;
  double MinValue = 0, MaxValue = 0, Value = 0;
  Color OutLineColor = kNoColor;
  int32_t DblOutLine = -1;  // 1 thick, 0 thin, other: kept
  bool Centre = false, CentreZoom = false, Blink = false, Reset = false, Beep = false;
  int32_t Hide = -1;  // 1 hide, 0 show, other: kept
  std::string Message;
  std::string LabelSet;
  std::string MoveX, MoveY;  // trimmed and lower-cased; eMoveXY already split into them
};

struct EventStatic {
  std::string Load;
  std::string ResetAll;  // trimmed
  int32_t Loop = -1;
  int32_t Interval = -1;
  bool Refresh = true;
  int32_t ResetMap = 0;
  std::string SaveMetafile;
  std::string LoadJpgFile;
  std::string Message;
  int32_t EventCount = 0;
  int32_t MoveAll = 0;
  // Events 1 .. n, up to the first one without a layer or object (which ends the file).
  std::vector<EventRecord> Events;
  // An event up to eventCount had no layer or object: processing stops after the events
  // read and the map is not saved.
  bool EventsCut = false;
};

struct EventFile {
  bool DynamicPresent = false;         // [Dynamic] holds at least one command with a value
  std::vector<EventCommand> Commands;  // in file order, up to the first other key
  EventStatic Static;
  bool StaticPresent = false;
  // Readable notes on what looked wrong (empty file, no [Static] section, cut-off events);
  // the monitor puts them into the event list.
  std::vector<std::string> Problems;
};

// Event files are small; a larger file is taken as damaged.
constexpr size_t kMaxEventFileBytes = size_t{4} << 20;

// Reads an event file's text.
EventFile ParseEventFile(std::string_view text);

// Reads the event file at `path` whole and parses it. A writer may be rewriting the file in
// place: its size and modification time are compared before and after the read, and a file
// that changed meanwhile is read again, up to kEventFileReadAttempts times in all. A file
// that changes during every attempt is not used: it reads as empty, with the problem
// "Event file changed while it was read". A file that cannot be read is empty too, with
// "Event file unreadable (reason)".
constexpr int kEventFileReadAttempts = 3;
EventFile ReadEventFile(const std::string& path);

// What a writer changes when it touches a file: its identity, size, and the times of its
// last data and status change (nanoseconds since the epoch, as the file system keeps them).
struct EventFileStamp {
  bool Ok = false;  // false: the file could not be looked at
  uint64_t Device = 0, Inode = 0;
  int64_t Size = 0;
  int64_t ModifiedNs = 0, ChangedNs = 0;
  bool operator==(const EventFileStamp& o) const {
    return Ok && o.Ok && Device == o.Device && Inode == o.Inode && Size == o.Size &&
           ModifiedNs == o.ModifiedNs && ChangedNs == o.ChangedNs;
  }
};

// How ReadEventFile looks at the file and at the time. The system's is used by the monitor;
// a test plays a writer by answering each look itself.
struct EventFileAccess {
  std::function<EventFileStamp(const std::string& path)> Stamp;
  // The whole file (at most kMaxEventFileBytes) into `text`.
  std::function<Error(const std::string& path, std::string& text)> Read;
  std::function<int64_t()> NowNs;  // the clock the file times are compared with
  std::function<void()> Pause;     // waits for the quiet time (below)
};
// The file system, the system clock and a real pause.
EventFileAccess SystemEventFileAccess();
// A file last changed less than this long ago may still be in the middle of being written:
// it is taken only when it stays unchanged for this long.
constexpr int64_t kEventFileQuietNs = 10'000'000;
EventFile ReadEventFile(const std::string& path, const EventFileAccess& access);

// Reads a colour of an event: a colour name, an index 0..15 or "R:G:B"; an empty or
// unreadable text is no colour.
Color EventColor(std::string_view text);

// A real number in the event list's scientific form, 23 characters wide: a blank or "-",
// one digit, ".", fourteen digits, "E", the exponent's sign and four digits
// (" 1.50000000000000E+0003").
std::string ScientificText(double value);

// The message with every "~x" replaced by x (or, when it has no "~x", every "~X"), and the
// same for "~y" / "~Y", each written by ScientificText.
std::string ReplaceCoordinates(std::string_view message, double x, double y);

}  // namespace tervio
