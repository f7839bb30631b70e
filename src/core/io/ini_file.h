// INI files the way Windows programs read and write them: "[Section]" lines and
// "key=value" lines; section and key names match without regard to ASCII letter case; the
// first section of a name and the first key of a name in it count; writing a key changes
// only its own line (or adds one) and keeps comments, order and every other line as they
// were. Texts are kept as bytes; lines are written with CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/error.h"

namespace tervio {

class IniFile {
 public:
  // Settings and event files are small; a larger file is taken as damaged.
  static constexpr std::size_t kMaxIniBytes = std::size_t{4} << 20;

  IniFile() = default;

  // Parses INI text; lines may end with CR LF, LF or CR.
  static IniFile FromText(std::string_view text);

  // Reads the file. A missing or unreadable file, or one larger than maxBytes, gives an
  // empty INI and a failure naming the file and the system's reason ("cannot open
  // \"/x/a.ini\": No such file or directory").
  Error Load(const std::string& path, std::size_t maxBytes = kMaxIniBytes);
  // Writes all lines, each ended by CR LF, to a temporary file beside `path` and renames it
  // over `path`; a failure names the file and the system's reason.
  Error Save(const std::string& path) const;

  // The whole text as it would be saved.
  std::string Text() const;
  // The lines as read (and as changed by the writers), without line ends.
  std::vector<std::string> Lines() const;
  bool IsEmpty() const { return lines_.empty(); }

  bool SectionExists(std::string_view section) const;
  bool KeyExists(std::string_view section, std::string_view key) const;
  // Names of all sections, first spelling of each name, in file order.
  std::vector<std::string> Sections() const;
  // Names of the keys of the section, first spelling of each name, in file order.
  std::vector<std::string> Keys(std::string_view section) const;

  // The value of the key: blanks around it removed and one pair of matching enclosing
  // quotes (" or ') taken away. nullopt when the key is missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // The value, or `def` when the key is missing (an empty value is returned as such).
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def = {}) const;
  // A decimal integer (optional sign); `def` when missing, empty, not a number or out of
  // the 32-bit range.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // An integer where 0 is false and any other number true; `def` when not a number.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // A decimal number written with "." or ","; `def` when missing or not a number.
  double ReadFloat(std::string_view section, std::string_view key, double def) const;

  // Sets the key's value: its first line in the first section of that name is replaced; a
  // new key is added after the last line of the section; a new section is added at the
  // end of the file. Line breaks inside the texts are written as blanks.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);
  // Written as 1 or 0.
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // Written with 15 significant digits ("%.15g") and "." as decimal separator.
  void WriteFloat(std::string_view section, std::string_view key, double value);

  // Removes the key's first line; false when it was missing.
  bool DeleteKey(std::string_view section, std::string_view key);
  // Removes the first section of that name with all its lines; false when it was missing.
  bool EraseSection(std::string_view section);

 private:
  enum class Kind : uint8_t { Other, Section, Key };
  struct Line {
    std::string Text;
    Kind LineKind = Kind::Other;
    std::string Name;  // section or key name, trimmed, as written
  };
  static Line ParseLine(std::string text, bool first);
  // Index of the section header line, or -1.
  int64_t FindSection(std::string_view section) const;
  // End (exclusive) of the lines belonging to the section starting at `header`.
  std::size_t SectionEnd(std::size_t header) const;
  int64_t FindKey(std::string_view section, std::string_view key) const;
  // Builds the name index when lines were added or removed since it was built.
  void Index() const;

  std::vector<Line> lines_;
  // Lower-cased section name -> its first header line; lower-cased section name, "\n" and
  // key name -> the key's first line in that section.
  mutable std::unordered_map<std::string, std::size_t> sectionIndex_;
  mutable std::unordered_map<std::string, std::size_t> keyIndex_;
  mutable bool indexed_ = false;
};

}  // namespace tervio
