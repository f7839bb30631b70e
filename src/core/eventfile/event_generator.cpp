/*
 * Builds event-file masks from the generator's check boxes and writes them out. MakeMask gathers
 * the lines of the ticked kBoxes entries, FillPlaceholders puts a source line's fields into the
 * mask's "[...]" slots, and GenerateEventFiles or GenerateFromSource join the lines with CR LF and
 * write each file through WriteOne. Both writers check the file name first, then make the target
 * directory with MakeTargetDir. They stop at the first failed write, and the GenerateResult keeps
 * the count of files written and the last path.
 */
#include "core/eventfile/event_generator.h"

#include <filesystem>
#include <system_error>

#include "core/base/text.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"

namespace tervio {

namespace {

constexpr MaskBox kBoxes[] = {
    {"CBLoad", "Load cfg.file", {"load = [URLtext]"}},
    {"CBLoadJpg", "Load JPG file", {"loadJpgFile = [URLtext]"}},
    {"CBSaveMeta", "Save metaFile", {"saveMetaFile = [text]"}},
    {"CBLoop", "Loop", {"loop = [integer]"}},
    {"CBInterval", "Interval sec.", {"interval = [integer]"}},
    {"CBZoom", "Zoom", {"zoom = [float]"}},
    {"CBResetMap", "Reset map", {"resetMap = 1"}},
    {"CBResetAll", "Reset all object", {"resetAll = 1"}},
    {"CBRefresh", "Refresh", {"refresh = 1"}},
    {"CBMessage", "Message", {"eMessage = [text]"}},
    {"CBCount", "Count event", {"eventCount = 1"}},
    {"CBMoveAll", "Move all objects", {"moveAll = 1"}},
    {"CBLayer", "Layer", {"eLayer1 = [integer]"}},
    {"CBObject", "Object ", {"eObject1 = [integer]"}},
    {"CBObjectType", "Object type", {"eObjectType1 = [integer]"}},
    {"CBObjectSize", "Object size", {"eObjectSize1 = [integer]"}},
    {"CBRange",
     "Range color",
     {"eRangeColor1 = 1", "eBeginColor1= ", "eEndColor1= ", "eMaxValue1 = [integer/float]",
      "eMinValue1 = [integer/float]", "eValue1 = [integer/float]"}},
    {"CBFill", "Fill color", {"eFillColor1= "}},
    {"CBOutLine", "OutLine color", {"eOutLineColor1= "}},
    {"CBDblOutLine", "Double outLine", {"eDblOutLine1 = 1"}},
    {"CBCentre", "Centre object", {"eCentre1 = 1"}},
    {"CBCentreZoom", "Centre zoom...", {"eCentreZoom1 = 1"}},
    {"CBBlink", "Blink object", {"eBlink1 = 1"}},
    {"CBReset", "Reset object", {"eReset1 = 1"}},
    {"CBBeep", "Beep", {"eBeep1 = 1"}},
    {"CBMoveX", "Move object X", {"eMoveX1 = [integer]"}},
    {"CBMoveY", "Move object Y", {"eMoveY1 = [double]"}},
    {"CBMoveXY", "Move object XY", {"eMoveXY1 = [double]|[double]|"}},
    {"CBMessageObj", "Message object", {"eMessage1 = [text]"}},
    {"CBLabelSet", "Label set", {"eLabelSet1 = [text]"}},
    {"CBHide", "Hide object", {"eHide1 = 1"}},
};

// Where the placeholder of a line starting at `from` lies: "[" up to the next "]", not a
// date pattern "[#...#]". npos when there is none.
size_t NextPlaceholder(const std::string& line, size_t from, size_t& end) {
  for (size_t at = line.find('[', from); at != std::string::npos; at = line.find('[', at + 1)) {
    // A "[" directly followed by "#" opens a date pattern such as "[#hh:nn#]", so the search moves
    // on to the next "[".
    if (at + 1 < line.size() && line[at + 1] == '#') continue;
    end = line.find(']', at + 1);
    // An unclosed "[" ends the search for the whole line, so no later placeholder of that line is
    // filled.
    if (end == std::string::npos) return std::string::npos;
    return at;
  }
  return std::string::npos;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  // Every line gets CR LF, the last one included, so a mask ending in "" ends the file with an
  // empty line.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The directory the files go to: the destination, or the monitor's data events directory.
std::string TargetDir(const GenerateRequest& r) {
  const std::string dir(Trim(r.Dir));
  // A destination of only blanks counts as empty and falls back to the data events directory.
  return NativePath(dir.empty() ? r.DataEventsDir : dir);
}

// Writes one file of the series into `dir` (already made); false (with the fault in
// `result`) when it failed.
bool WriteOne(const std::string& dir, const std::string& number, const std::string& name,
              const std::string& text, GenerateResult& result) {
  const std::string path = GeneratedFilePath(dir, number, name);
  if (Error e = WriteFileAtomically(path, text.data(), text.size()); e.Failed()) {
    result.Fault = GenerateFault::CantWrite;
    result.Path = path;
    result.Reason = e.Reason();
    return false;
  }
  result.Path = path;
  ++result.Written;
  return true;
}

// Creates the directory the files go to with its parents; false (with the fault in
// `result`) when it cannot exist on this system.
bool MakeTargetDir(const std::string& dir, GenerateResult& result) {
  if (dir.empty()) return true;
  // A path with a drive letter fails without any attempt. Otherwise the creation's own error code
  // is ignored and success is judged by whether the directory exists afterwards, so a directory
  // that already existed passes too.
  if (!HasDriveLetter(dir)) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (DirectoryExists(dir)) return true;
  }
  result.Fault = GenerateFault::CantCreateDir;
  result.Path = dir;
  return false;
}

}  // namespace

std::span<const MaskBox> MaskBoxes() {
  return kBoxes;
}

std::vector<std::string> InitialMask() {
  return {"[Static]",
          "eventCount=1",
          "eMessage = [text]",
          "",
          "eLayer1 = [integer]",
          "eObject1 = [integer]",
          "eOutLineColor1=",
          "eFillColor1=",
          "eDblOutLine1 = 1",
          "eMessage1 = [text]",
          "eLabelSet1 = [text]",
          "eCentreZoom1 = 1",
          "eBlink1 = 1",
          ""};
}

std::vector<std::string> MakeMask(const std::vector<bool>& ticked) {
  std::vector<std::string> mask{"[Static]"};
  for (size_t i = 0; i < std::size(kBoxes); ++i) {
    // The empty line between the file's keys and event 1's keys is added whether or not any box on
    // either side is ticked.
    if (i == kFileKeyBoxes) mask.emplace_back();
    if (i >= ticked.size() || !ticked[i]) continue;
    for (std::string_view line : kBoxes[i].Lines)
      if (!line.empty()) mask.emplace_back(line);
  }
  return mask;
}

std::vector<std::string> FillPlaceholders(const std::vector<std::string>& mask,
                                          const std::vector<std::string>& fields) {
  std::vector<std::string> out;
  out.reserve(mask.size());
  size_t next = 0;
  for (std::string line : mask) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) {
      size_t end = 0;
      // The search starts after the "=", so the key and a section line are never filled. After
      // each replacement it goes on past the inserted field, so a field holding "[" is not taken
      // as a placeholder. Example: "eMoveXY1 = [double]|[double]|" with fields "1.5" and "2"
      // becomes "eMoveXY1 = 1.5|2|".
      for (size_t at = NextPlaceholder(line, equals + 1, end); at != std::string::npos;
           at = NextPlaceholder(line, at, end)) {
        const std::string field = next < fields.size() ? fields[next] : std::string();
        // `next` counts across every line of the mask, so the n-th placeholder of the whole mask
        // takes field n.
        ++next;
        line.replace(at, end + 1 - at, field);
        at += field.size();
      }
    }
    out.push_back(std::move(line));
  }
  return out;
}

std::string GeneratedFilePath(const std::string& dir, const std::string& number,
                              const std::string& name) {
  std::string path = NativePath(dir + "\\" + number + name);
  // After an erase the search restarts at the same place, so a run such as "///" shrinks to a
  // single "/".
  for (size_t at = path.find("//"); at != std::string::npos; at = path.find("//", at))
    path.erase(at, 1);
  return path;
}

GenerateResult GenerateEventFiles(const GenerateRequest& request,
                                  const std::vector<std::string>& mask) {
  GenerateResult result;
  if (Trim(request.FileName).empty()) {
    result.Fault = GenerateFault::NoFileName;
    return result;
  }
  const std::string dir = TargetDir(request);
  if (!MakeTargetDir(dir, result)) return result;
  const std::string text = JoinLines(mask);
  if (request.Count <= 0) {
    WriteOne(dir, "", request.FileName, text, result);
    return result;
  }
  // Count 3 with "event.mon" writes 0event.mon, 1event.mon and 2event.mon.
  for (int32_t i = 0; i < request.Count; ++i)
    if (!WriteOne(dir, std::to_string(i), request.FileName, text, result)) break;
  return result;
}

GenerateResult GenerateFromSource(const GenerateRequest& request,
                                  const std::vector<std::string>& mask,
                                  const std::string& sourcePath, const std::string& separator) {
  GenerateResult result;
  if (Trim(request.FileName).empty()) {
    result.Fault = GenerateFault::NoFileName;
    return result;
  }
  std::string text;
  // The source is read before the directory is made, so an unreadable or empty source leaves no
  // new directory behind.
  if (Error e = ReadWholeFile(NativePath(sourcePath), text); e.Failed()) {
    result.Fault = GenerateFault::SourceUnreadable;
    result.Path = sourcePath;
    result.Reason = e.Reason();
    return result;
  }
  std::vector<std::string_view> lines = SplitLines(text);
  // Blank lines are dropped before numbering, so the file numbers run without gaps over the lines
  // that hold text.
  std::erase_if(lines, [](std::string_view line) { return Trim(line).empty(); });
  if (lines.empty()) {
    result.Fault = GenerateFault::SourceEmpty;
    result.Path = sourcePath;
    return result;
  }
  const std::string dir = TargetDir(request);
  if (!MakeTargetDir(dir, result)) return result;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string filled = JoinLines(FillPlaceholders(mask, SplitTrimmed(lines[i], separator)));
    if (!WriteOne(dir, std::to_string(i), request.FileName, filled, result)) break;
  }
  return result;
}

}  // namespace tervio
