// The event file generator: builds a mask of "[Static]" event lines from the keys the user
// ticks, and writes it as the monitor's event file, as a numbered series of event files
// (0event.mon, 1event.mon, ...), or once per line of a source file whose fields fill the
// mask's "[...]" placeholders.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervio {

// One check box of the generator and the mask lines it adds.
struct MaskBox {
  std::string_view Name;                  // the control's object name
  std::string_view Caption;               // its English caption
  std::array<std::string_view, 6> Lines;  // the lines it adds; unused ones are empty
};

// The boxes in the order their lines are written. The first kFileKeyBoxes hold the keys of
// the file; an empty line follows them, then the keys of event 1.
std::span<const MaskBox> MaskBoxes();
inline constexpr size_t kFileKeyBoxes = 12;
// The index of the "Loop" box, which only a numbered series uses.
inline constexpr size_t kLoopBox = 3;

// The mask the generator opens with.
std::vector<std::string> InitialMask();
// "[Static]", then the lines of every ticked box in order (`ticked[i]` for MaskBoxes()[i];
// missing entries count as unticked) with the empty line after the file's keys.
std::vector<std::string> MakeMask(const std::vector<bool>& ticked);

// The mask with its placeholders filled by the fields of a source line (the line cut at the
// separator with SplitTrimmed): the first "[...]" after a line's "=" takes the first
// field, the next one the second, and so on through the whole mask. Section lines
// ("[Static]") and date patterns ("[#hh:nn#]") are not placeholders. A placeholder without a
// field becomes empty, so its key takes its default; fields left over are ignored.
std::vector<std::string> FillPlaceholders(const std::vector<std::string>& mask,
                                          const std::vector<std::string>& fields);

// The path of an event file: the directory, a separator and the number text (empty for a
// single file) with the name, in native form with doubled separators made single.
std::string GeneratedFilePath(const std::string& dir, const std::string& number,
                              const std::string& name);

enum class GenerateFault : uint8_t {
  None,
  NoFileName,        // "Monitor fileName is not defined!"
  CantCreateDir,     // "Can't create directory:" and Path
  CantWrite,         // Path could not be written (Reason says why)
  SourceUnreadable,  // the source file could not be read (Path, Reason)
  SourceEmpty,       // the source file holds no line with text
};

struct GenerateRequest {
  std::string Dir;            // the destination; empty: DataEventsDir
  std::string DataEventsDir;  // where the monitor looks when its directory is empty
  std::string FileName;       // e.g. "event.mon"
  int32_t Count = 0;          // 0: one file; otherwise files 0 .. Count - 1
};

struct GenerateResult {
  GenerateFault Fault = GenerateFault::None;
  int32_t Written = 0;  // files written before the end or the fault
  std::string Path;     // the last file written, or the path of the fault
  std::string Reason;   // the system's reason of a failed write or read
  bool Ok() const { return Fault == GenerateFault::None; }
};

// Writes the mask's lines (CR LF line ends) as one file or as the numbered series. The
// directory is created with its parents when missing; each file is written whole to a
// temporary file and renamed over the old one, so a monitor reading it at the same moment
// sees either the old file or the new one. The first failed write stops the series.
GenerateResult GenerateEventFiles(const GenerateRequest& request,
                                  const std::vector<std::string>& mask);
// One event file per source line with text: line i of them (from 0) fills the mask's
// placeholders and is written as the file numbered i. The request's count is not used.
GenerateResult GenerateFromSource(const GenerateRequest& request,
                                  const std::vector<std::string>& mask,
                                  const std::string& sourcePath, const std::string& separator);

}  // namespace tervio
