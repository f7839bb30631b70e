/*
 * Keeps the file as Line records: the raw text plus a kind and trimmed name that ParseLine derives
 * once, so Text and Save give back untouched lines byte for byte apart from line ends. FindSection
 * and FindKey consult lower-cased maps that Index builds on first use. Each writer that inserts or
 * removes lines clears indexed_ so the next lookup rebuilds them.
 */
#include "core/io/ini_file.h"

#include <charconv>
#include <system_error>
#include <unordered_set>

#include "core/base/numbers.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"

namespace tervio {

namespace {

// Skipped only while parsing the first line; the stored text keeps it, so a saved file keeps the
// mark.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Line breaks become blanks so a written name or value cannot split into extra lines when the file
// is read again.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

}  // namespace

// A trimmed line starting with "[" is a section named up to the first "]" (or the end when there
// is none). A line with "=" that does not start with ";" is a key named by the text before its
// first "=". Anything else is Other. Example: "  [Map] ; x" gives Section "Map".
IniFile::Line IniFile::ParseLine(std::string text, bool first) {
  Line line;
  std::string_view view = text;
  if (first && view.substr(0, kUtf8Bom.size()) == kUtf8Bom) view.remove_prefix(kUtf8Bom.size());
  const std::string trimmed = std::string(Trim(view));
  if (!trimmed.empty() && trimmed[0] == '[') {
    const std::size_t close = trimmed.find(']');
    line.LineKind = Kind::Section;
    line.Name = Trim(std::string_view(trimmed).substr(
        1, close == std::string::npos ? std::string::npos : close - 1));
  } else if (!trimmed.empty() && trimmed[0] != ';') {
    const std::size_t eq = trimmed.find('=');
    if (eq != std::string::npos) {
      line.LineKind = Kind::Key;
      line.Name = Trim(std::string_view(trimmed).substr(0, eq));
    }
  }
  line.Text = std::move(text);
  return line;
}

// CR, LF and CR LF each end one line. A last line without a break is kept, but a trailing break
// adds no empty line: "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and "b".
IniFile IniFile::FromText(std::string_view text) {
  IniFile ini;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    ini.lines_.push_back(ParseLine(std::string(text.substr(pos, end - pos)), ini.lines_.empty()));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    pos = end + 1;
  }
  return ini;
}

Error IniFile::Load(const std::string& path, std::size_t maxBytes) {
  std::string bytes;
  Error e = ReadWholeFile(path, bytes, maxBytes);
  *this = FromText(e.Ok() ? bytes : std::string());
  return e;
}

std::string IniFile::Text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.Text;
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> IniFile::Lines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const Line& line : lines_) out.push_back(line.Text);
  return out;
}

Error IniFile::Save(const std::string& path) const {
  const std::string text = Text();
  return WriteFileAtomically(path, text.data(), text.size());
}

// Keys before any header are never indexed either. Example: "[A]", "x=1", "[a]", "y=2" maps only
// "a" and "a\nx". The "\n" joining section and key cannot occur in a name parsed from a line, so
// joined entries cannot collide.
void IniFile::Index() const {
  if (indexed_) return;
  sectionIndex_.clear();
  keyIndex_.clear();
  std::string section;
  bool firstOfName = false;  // keys of a repeated section are not seen
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.LineKind == Kind::Section) {
      section = AsciiLower(line.Name);
      firstOfName = sectionIndex_.emplace(section, i).second;
    } else if (line.LineKind == Kind::Key && firstOfName) {
      keyIndex_.emplace(section + '\n' + AsciiLower(line.Name), i);
    }
  }
  indexed_ = true;
}

int64_t IniFile::FindSection(std::string_view section) const {
  Index();
  const auto it = sectionIndex_.find(AsciiLower(Trim(section)));
  return it == sectionIndex_.end() ? -1 : static_cast<int64_t>(it->second);
}

// Stops at the next header of any name, so a repeated section begins a new run rather than
// extending the first.
std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].LineKind != Kind::Section) ++i;
  return i;
}

int64_t IniFile::FindKey(std::string_view section, std::string_view key) const {
  Index();
  const auto it = keyIndex_.find(AsciiLower(Trim(section)) + '\n' + AsciiLower(Trim(key)));
  return it == keyIndex_.end() ? -1 : static_cast<int64_t>(it->second);
}

bool IniFile::SectionExists(std::string_view section) const {
  return FindSection(section) >= 0;
}

bool IniFile::KeyExists(std::string_view section, std::string_view key) const {
  return FindKey(section, key) >= 0;
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const Line& line : lines_) {
    if (line.LineKind == Kind::Section && seen.insert(AsciiLower(line.Name)).second) {
      out.push_back(line.Name);
    }
  }
  return out;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> out;
  const int64_t header = FindSection(section);
  if (header < 0) return out;
  std::unordered_set<std::string> seen;
  const std::size_t end = SectionEnd(static_cast<std::size_t>(header));
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
    if (lines_[i].LineKind == Kind::Key && seen.insert(AsciiLower(lines_[i].Name)).second) {
      out.push_back(lines_[i].Name);
    }
  }
  return out;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const int64_t i = FindKey(section, key);
  if (i < 0) return std::nullopt;
  const std::string& text = lines_[static_cast<std::size_t>(i)].Text;
  // A Key line always holds "=", so find cannot fail here; the value follows the first "=", so
  // "a=b=c" gives "b=c".
  std::string value = std::string(Trim(std::string_view(text).substr(text.find('=') + 1)));
  // Quotes go only when both ends carry the same one; "x' and a lone " stay as written.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  std::optional<std::string> v = Value(section, key);
  return v ? *v : std::string(def);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const std::optional<std::string> v = Value(section, key);
  if (!v) return def;
  int32_t result = def;
  return ParseWhole(*v, result) ? result : def;
}

// The default goes in as 1 or 0, so a missing or unparsable value gives def back; 2 and -1 both
// read as true.
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const std::optional<std::string> v = Value(section, key);
  double result = def;
  if (v && ParseDecimal(*v, result)) return result;
  return def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string keyName = std::string(Trim(OneLine(key)));
  const std::string text = keyName + "=" + OneLine(value);
  const int64_t found = FindKey(section, keyName);
  if (found >= 0) {
    // The new line has the same position and, lower-cased, the same name, so the index stays valid
    // and is not reset. Index 0 is parsed as a first line, as FromText would.
    lines_[static_cast<std::size_t>(found)] = ParseLine(text, found == 0);
    return;
  }
  const int64_t header = FindSection(section);
  if (header < 0) {
    if (!lines_.empty() && !Trim(lines_.back().Text).empty())
      lines_.push_back(ParseLine("", false));
    lines_.push_back(ParseLine("[" + std::string(Trim(OneLine(section))) + "]", lines_.empty()));
    lines_.push_back(ParseLine(text, false));
    indexed_ = false;
    return;
  }
  // After the last non-blank line of the section, so blank lines before the next section
  // stay where they are.
  std::size_t at = SectionEnd(static_cast<std::size_t>(header));
  while (at > static_cast<std::size_t>(header) + 1 && Trim(lines_[at - 1].Text).empty()) --at;
  // Example: "[A]", "x=1", "", "[B]" puts the key at position 2, giving "[A]", "x=1", "y=2", "",
  // "[B]". Later lines shift, so the index is reset.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(text, false));
  indexed_ = false;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FormatNumber(value));
}

// Only the first line goes; once the index is rebuilt, a repeated line of that key in the section
// is found instead.
bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const int64_t i = FindKey(section, key);
  if (i < 0) return false;
  lines_.erase(lines_.begin() + i);
  indexed_ = false;
  return true;
}

// Comments and blank lines up to the next header go too; a later section of that name becomes the
// one found.
bool IniFile::EraseSection(std::string_view section) {
  const int64_t header = FindSection(section);
  if (header < 0) return false;
  const std::size_t end = SectionEnd(static_cast<std::size_t>(header));
  lines_.erase(lines_.begin() + header, lines_.begin() + static_cast<std::ptrdiff_t>(end));
  indexed_ = false;
  if (header == 0 && !lines_.empty()) lines_[0] = ParseLine(std::move(lines_[0].Text), true);
  return true;
}

}  // namespace tervio
