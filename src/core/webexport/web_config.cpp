/*
 * Writes and reads the applet configuration file of a web package, and builds the texts around it:
 * captions, the HTML page, the log heading, sibling file names and the export values kept in the
 * project's applet settings line. WriteAppletConfig emits the records in a fixed order: captions,
 * packaging, applet, event settings, layers, picture, selection. ReadAppletConfig hands the text
 * to a Parser, whose flags enforce that order, and the Parser stops at the first record that does
 * not read, giving a reason that names the line. Field and ReplaceAll keep written texts from
 * breaking the "#"/"~" layout, and RecordFields trims every field again on reading. File names and
 * the data path are checked with IsPlainFileName and IsPlainRelativePath while reading.
 */
#include "core/webexport/web_config.h"

#include <charconv>
#include <cmath>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/text/encoding.h"

namespace tervio {

// The built-in English caption sets, "|"-separated, which AppletCaptions takes when the language
// table gives an empty set.
const char kAppletViewerCaptions[] =
    "Zoom +|Zoom --|Full Map|Find object|Label Info|Label Draw|Label Clear|Clear "
    "Select|Reload|Projects|#Next|Close|#Find geoObjects...|Select Layer:|Select Field:|Find "
    "Text:|equal|within|Show all..|OK|Close";
const char kAppletProjectCaptions[] =
    "#Load Projects|Select Project:|Close|#Load List|#Legend|#EventMonitor List|#Run|Stop";

namespace {

constexpr char kLayerMark[] = "LAYER";
constexpr char kImageMark[] = "IMAGE";
// Holds the leading "0#" and the closing "#", because Run matches it against the start of the raw
// line rather than against a field.
constexpr char kEventsMark[] = "0#EVENTS#";

// A text as one field: no field, list or line separators inside.
std::string Field(std::string_view text) {
  // Only "#", "~" and line breaks change: "A#B~C\r\n" becomes "A_B_C  ". A "|" stays, so it is up
  // to the caller whether a "|" is allowed.
  std::string out(text);
  for (char& c : out) {
    if (c == '#' || c == '~') c = '_';
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// The search goes on from `at`, the start of the text just put in, so a "#" just written pairs
// with the next one. With "##" to "# #", "###" becomes "# ##" and then "# # #".
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // Repeats until none is left: "###" becomes "# # #".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to);
  return text;
}

// The "#"-ended fields of a record, each trimmed.
std::vector<std::string_view> RecordFields(std::string_view line) {
  // Trimming here turns the "# #" that the writer puts for an empty field back into an empty
  // field.
  std::vector<std::string_view> fields = SplitFields(line, "#");
  for (std::string_view& field : fields) field = Trim(field);
  return fields;
}

// The four codes that ParseThickCode accepts. Any other code fails there and leaves `thick` and
// `switched` untouched.
std::string ThickCode(uint8_t thick, uint8_t switched) {
  if (thick && switched) return "11";
  if (thick) return "1";
  if (switched) return "10";
  return "0";
}

bool ParseThickCode(std::string_view code, uint8_t& thick, uint8_t& switched) {
  if (code == "11" || code == "1" || code == "10" || code == "0") {
    thick = code == "11" || code == "1";
    switched = code == "11" || code == "10";
    return true;
  }
  return false;
}

// The file's lines without the blank lines at its end.
std::vector<std::string> ConfigLines(std::string_view text) {
  // Dropping the trailing blank lines keeps the CR LF after the last record from counting as a
  // record.
  const std::vector<std::string_view> cut = SplitLines(text);
  std::vector<std::string> lines(cut.begin(), cut.end());
  while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

// The field order must match Parser::Layer: 0 mark, 1 layer file, 2 table file, 3 "line|fill", 4
// thick code, 5 style, 6 symbol size, 7 placement, 8 label size, then the four actions, label
// field, font name, style code, colour and legend lines. That makes 18 fields for the map applet.
// A record with an empty table file is written "LAYER#roads.tvo# #...".
std::string LayerRecord(const AppletLayerRecord& l, AppletKind applet) {
  std::string r = std::string(kLayerMark) + "#" + Field(l.LayerFile) + "#" + Field(l.TableFile) +
                  "#" + ProjectColorText(l.LineColor) + "|" + ProjectColorText(l.FillColor) + "#" +
                  ThickCode(l.Thick, l.Switched) + "#" + std::to_string(l.StyleIndex) + "#" +
                  std::to_string(l.SymbolSize) + "#" + std::to_string(l.LabelPlacement) + "#" +
                  std::to_string(l.LabelFont.Size) + "#";
  // This field shifts every later field by one, which Parser::Layer tracks with `extra`.
  if (applet == AppletKind::Event) r += std::to_string(l.EventGeoType) + "#";
  for (const std::string& a : l.RowAction) r += Field(a) + "#";
  r += Field(l.LabelField) + "#" + Field(l.LabelFont.Name) + "#" +
       std::to_string(l.LabelFont.StyleCode) + "#" + ProjectColorText(l.LabelFont.Colour) + "#";
  for (const std::string& line : l.Lines) r += Field(line) + "~";
  // A record with no legend lines would end "##". The replacement makes it "# #", which reads back
  // as one empty lines field.
  return ReplaceAll(r + "#", "##", "# #");
}

// Fills the caller's result in place. `lineNo` is the 1-based number of the line being read, and
// Fail names it.
struct Parser {
  AppletConfigRead& out;
  size_t lineNo = 0;

  bool Fail(const std::string& why) {
    out.Ok = false;
    out.Reason = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  }

  bool Layer(const std::vector<std::string_view>& f, AppletKind applet) {
    const size_t extra = applet == AppletKind::Event ? 1 : 0;
    // The count is checked before any index is used, so every f[k] below exists: the last one read
    // is f[17], or f[18] for the event applet.
    if (f.size() < 18 + extra) return Fail("a layer record is cut off");
    AppletLayerRecord l;
    l.LayerFile = f[1];
    l.TableFile = f[2];
    if (!IsPlainFileName(l.LayerFile)) return Fail("the layer file is not a plain file name");
    if (!l.TableFile.empty() && !IsPlainFileName(l.TableFile))
      return Fail("the table file is not a plain file name");
    // Splits at the first "|" only. A field without one fails, as does any colour that
    // ParseProjectColor rejects.
    const size_t bar = f[3].find('|');
    if (bar == std::string_view::npos || !ParseProjectColor(f[3].substr(0, bar), l.LineColor) ||
        !ParseProjectColor(f[3].substr(bar + 1), l.FillColor))
      return Fail("the colours do not read");
    if (!ParseThickCode(f[4], l.Thick, l.Switched)) return Fail("the thick code does not read");
    if (!ParseWhole(f[5], l.StyleIndex) || !ParseWhole(f[6], l.SymbolSize) ||
        !ParseWhole(f[7], l.LabelPlacement) || !ParseWhole(f[8], l.LabelFont.Size) ||
        (extra && !ParseWhole(f[9], l.EventGeoType)))
      return Fail("a number does not read");
    // The row actions start after the label size, or after the event geometry type for the event
    // applet.
    size_t k = 9 + extra;
    for (std::string& a : l.RowAction) a = f[k++];
    l.LabelField = f[k++];
    l.LabelFont.Name = f[k++];
    if (!ParseWhole(f[k++], l.LabelFont.StyleCode) ||
        !ParseProjectColor(f[k++], l.LabelFont.Colour))
      return Fail("the label font does not read");
    const std::string_view lines = f[k];
    size_t start = 0;
    // Each "~" ends one line: "a~b~" gives "a" and "b", "a~~b" gives "a", "" and "b", and an empty
    // field gives no lines. The loop stops when `start` reaches the end, so the last "~" adds no
    // empty line.
    while (start < lines.size()) {
      size_t end = lines.find('~', start);
      if (end == std::string_view::npos) end = lines.size();
      l.Lines.emplace_back(lines.substr(start, end - start));
      start = end + 1;
    }
    out.Config.Layers.push_back(std::move(l));
    return true;
  }

  bool Image(const std::vector<std::string_view>& f) {
    AppletConfig& c = out.Config;
    // The picture needs a plain file name and four extents; extra fields are ignored.
    if (f.size() < 6 || !IsPlainFileName(f[1])) return Fail("the picture record does not read");
    c.ImageFile = f[1];
    double* v[4] = {&c.ImgMinX, &c.ImgMinY, &c.ImgMaxX, &c.ImgMaxY};
    // std::isfinite rejects "inf" and "nan" extents. Values set before a failure do not reach the
    // caller, because ReadAppletConfig then resets the whole configuration.
    for (int i = 0; i < 4; ++i)
      if (!ParseDecimal(f[static_cast<size_t>(2 + i)], *v[i]) || !std::isfinite(*v[i]))
        return Fail("the picture extent does not read");
    c.HasImage = true;
    return true;
  }

  bool Run(std::string_view text) {
    const std::vector<std::string> lines = ConfigLines(text);
    AppletConfig& c = out.Config;
    lineNo = 1;
    // The size check comes before the compare, so the captions slice below has a length of zero or
    // more: "ASL#a|b|#" gives "a|b".
    if (lines.empty() || lines[0].rfind("ASL#", 0) != 0 || lines[0].size() < 6 ||
        lines[0].compare(lines[0].size() - 2, 2, "|#") != 0)
      return Fail("no \"ASL#\" captions line");
    c.Captions = lines[0].substr(4, lines[0].size() - 6);
    // Each flag lets its record be taken once. `count` stays -1 until the APPLET record sets it.
    bool packaging = false, applet = false, selection = false, events = false;
    int32_t count = -1;
    for (size_t i = 1; i < lines.size(); ++i) {
      lineNo = i + 1;
      // The selection record must be the last line; anything after it fails.
      if (selection) return Fail("text after the closing selection record");
      const std::vector<std::string_view> f = RecordFields(lines[i]);
      if (f.empty()) return Fail("an empty record");
      if (f[0] == "0" && f.size() >= 4 && f[1] == "ZIP-TVO" && !packaging) {
        c.Zipped = true;
        c.ArchiveName = f[2];
        c.DataPath = f[3];
        if (!IsPlainFileName(c.ArchiveName)) return Fail("the archive is not a plain file name");
        if (!IsPlainRelativePath(c.DataPath)) return Fail("the data path is not a relative folder");
        packaging = true;
      } else if (f[0] == "0" && f.size() >= 3 && f[1] == "DIR-TVO" && !packaging) {
        c.Zipped = false;
        c.ArchiveName.clear();
        c.DataPath = f[2];
        if (!IsPlainRelativePath(c.DataPath)) return Fail("the data path is not a relative folder");
        packaging = true;
      } else if (f[0] == "0" && f.size() >= 6 && f[1] == "APPLET" && !applet) {
        int32_t kind = 0;
        // The kind must be 0 or 1 and the layer count at least 1, so a file that names no layers
        // does not read.
        if (!ParseWhole(f[2], kind) || (kind != 0 && kind != 1) || !ParseWhole(f[4], c.CodePage) ||
            !ParseWhole(f[5], count) || count < 1)
          return Fail("the applet record does not read");
        c.Applet = static_cast<AppletKind>(kind);
        c.FontChange = f[3];
        applet = true;
      } else if (lines[i].rfind(kEventsMark, 0) == 0 && applet && c.Applet == AppletKind::Event &&
                 c.Layers.empty() && !events) {
        // Taken whole: the settings line has "#" and empty cells of its own.
        c.EventSettings = lines[i].substr(std::string_view(kEventsMark).size());
        events = true;
      } else if (f[0] == kLayerMark) {
        if (!packaging || !applet) return Fail("a layer record before the package records");
        if (!Layer(f, c.Applet)) return false;
      } else if (f[0] == kImageMark) {
        // A failing first picture record has already set its reason through Fail, so only the
        // second-picture case writes a new one here.
        if (c.HasImage || !Image(f)) return c.HasImage ? Fail("a second picture record") : false;
      } else if (f[0] == "0" && packaging && applet) {
        // The closing record: "0#" and the stored selection with its labels.
        const std::string_view rest = std::string_view(lines[i]).substr(lines[i].find('#') + 1);
        if (!ParseStoredSelection(rest, c.Selection)) return Fail("the selection does not read");
        selection = true;
      } else {
        return Fail("an unknown record");
      }
    }
    if (!packaging || !applet) return Fail("the package records are missing");
    // Compared with the count named in the APPLET record: a record naming 2 layers with 3 LAYER
    // lines fails with "it names 2 layers but holds 3".
    if (static_cast<int32_t>(c.Layers.size()) != count)
      return Fail("it names " + std::to_string(count) + " layers but holds " +
                  std::to_string(c.Layers.size()));
    if (!selection) return Fail("the closing selection record is missing");
    out.Ok = true;
    return true;
  }
};

}  // namespace

bool IsPlainFileName(std::string_view name) {
  // "." and "..", names over 255 bytes, and names with a drive such as "C:x" are refused.
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == ':') return false;
  // Rejects names with leading or trailing blanks, since trimming would change them.
  return Trim(name).size() == name.size();
}

bool IsPlainRelativePath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  // The loop runs while `start <= size` so that the last part is checked even after a trailing
  // separator. For "Data\" the parts are "Data" and an empty part at the end, which is allowed.
  // "\Data" fails on its empty first part, and "Data\\x" fails on the empty middle one.
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    // A trailing separator is allowed ("Data\"), an empty part elsewhere is not.
    if (part.empty() ? end != path.size() || start == 0 : !IsPlainFileName(part)) return false;
    start = end + 1;
  }
  return true;
}

std::string AppletCaptions(std::string_view viewer, std::string_view project) {
  const std::string text = std::string(Trim(viewer).empty() ? kAppletViewerCaptions : viewer) +
                           "|" +
                           std::string(Trim(project).empty() ? kAppletProjectCaptions : project);
  // ReplaceAll rescans from each replacement, so "|||" (an empty set between two bars) shrinks to
  // a single "|".
  std::string out = ReplaceAll(text, "||", "|");
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string WriteAppletConfig(const AppletConfig& c) {
  std::vector<std::string> lines;
  // The captions come from the language table (UTF-8 in memory); the file is Windows-1250
  // throughout, as its names, legend lines and selections are and as its readers take it.
  lines.push_back(
      ToWindows1250(DecodeCanvasText(ReplaceAll("ASL#" + c.Captions + "|#", "||", "|"))));
  // Names pass through Field, so a "#" in a name cannot split the record.
  if (c.Zipped)
    lines.push_back("0#ZIP-TVO#" + Field(c.ArchiveName) + "#" + Field(c.DataPath) + "#");
  else
    lines.push_back("0#DIR-TVO#" + Field(c.DataPath) + "#");
  // The layer count comes from Layers itself, which keeps the reader's count check true for what
  // is written here.
  lines.push_back("0#APPLET#" + std::to_string(static_cast<int>(c.Applet)) + "#" +
                  Field(c.FontChange) + "#" + std::to_string(c.CodePage) + "#" +
                  std::to_string(c.Layers.size()) + "#");
  if (c.Applet == AppletKind::Event) {
    // Line breaks become blanks but "#" is kept, because Run takes this line whole after its mark.
    std::string settings = c.EventSettings;
    for (char& ch : settings)
      if (ch == '\r' || ch == '\n') ch = ' ';
    lines.push_back(kEventsMark + settings);
  }
  for (const AppletLayerRecord& l : c.Layers) lines.push_back(LayerRecord(l, c.Applet));
  if (c.HasImage)
    lines.push_back(std::string(kImageMark) + "#" + Field(c.ImageFile) + "#" +
                    FormatNumber(c.ImgMinX) + "#" + FormatNumber(c.ImgMinY) + "#" +
                    FormatNumber(c.ImgMaxX) + "#" + FormatNumber(c.ImgMaxY) + "#");
  // The selection is written last, where Run requires it.
  lines.push_back(FormatCurrentSelection(c.Selection));
  std::string text;
  // Every line ends in CR LF, the last one too. ConfigLines drops the blank line that follows it
  // when reading.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

AppletConfigRead ReadAppletConfig(std::string_view text) {
  AppletConfigRead out;
  Parser{out}.Run(text);
  // On failure the configuration is reset to its defaults, so no partly read layers reach the
  // caller; Reason is kept.
  if (!out.Ok) out.Config = AppletConfig{};
  return out;
}

std::string SiblingName(std::string_view configName, std::string_view extension) {
  const std::string name(configName);
  const size_t dot = name.rfind('.');
  const size_t slash = name.find_last_of("/\\");
  // A dot that lies before the last path separator is not an extension: "out.v2\tervapp" with
  // "htm" gives "out.v2\tervapp.htm". `extension` is passed without its dot.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return name + "." + std::string(extension);
  return name.substr(0, dot + 1) + std::string(extension);
}

std::string AppletArchiveName(AppletKind applet) {
  return applet == AppletKind::Event ? "tervioevent.zip" : "tervioapplet.zip";
}

std::vector<std::string> AppletPageLines(AppletKind applet, std::string_view configRelative) {
  const bool event = applet == AppletKind::Event;
  return {"<head>",
          "<title> Tervio Kestrel Works </title>",
          "</head>",
          "<center>",
          event ? "<h1>...TervioEvent applet...</h1>" : "<h1>...Tervio Applet...</h1>",
          event ? "<applet code = tervioEvent.class archive = tervioevent.zip width=0 height=0>"
                : "<applet code = tervioApplet.class archive = tervioapplet.zip width=0 height=0>",
          "<param name = ConfigFile value = " + std::string(configRelative) + ">",
          "</applet>"};
}

std::vector<std::string> AppletLogHeader(AppletKind applet) {
  const bool event = applet == AppletKind::Event;
  return {event ? "Export LogFile:  TervioEvent configuration."
                : "Export LogFile:  TerviaApplet configuration.",
          std::string(60, '-'), "Applet_ROOT_DIR: " + AppletArchiveName(applet)};
}

AppletLineExport ReadAppletLineExport(std::string_view line) {
  AppletLineExport v;
  const std::vector<std::string> parts = SplitAt(line, "|");
  // The line ends "...|rows|dir|font|cfg|data|": the last part is empty.
  if (parts.size() < 6 || !Trim(parts.back()).empty()) return v;
  const size_t n = parts.size();
  std::string* fields[4] = {&v.ExportDir, &v.FontChange, &v.ConfigName, &v.DataPath};
  for (size_t i = 0; i < 4; ++i) {
    const std::string_view value = Trim(parts[n - 5 + i]);
    // "0" is the font change of a line written before any export.
    if (!value.empty() && !(i == 1 && value == "0")) *fields[i] = std::string(value);
  }
  return v;
}

std::string WithAppletLineExport(std::string_view line, const AppletLineExport& v) {
  // A blank line, or one without the trailing "|" layout, is replaced by DefaultAppletLine, so the
  // four slots below always exist.
  std::vector<std::string> parts = SplitAt(Trim(line).empty() ? DefaultAppletLine() : line, "|");
  if (parts.size() < 6 || !Trim(parts.back()).empty()) parts = SplitAt(DefaultAppletLine(), "|");
  const size_t n = parts.size();
  const std::string values[4] = {v.ExportDir, v.FontChange, v.ConfigName, v.DataPath};
  for (size_t i = 0; i < 4; ++i) {
    std::string value = values[i];
    for (char& c : value)
      if (c == '|' || c == '#' || c == '\r' || c == '\n') c = '_';
    parts[n - 5 + i] = value;
  }
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (i ? "|" : "") + parts[i];
  return out;
}

}  // namespace tervio
