/*
 * Reads and writes the project text: ReadProject splits the text into lines and walks them in a
 * fixed order (the header, one line per layer, the end marker, the map labels and the selections),
 * then searches the lines after those for the titles, CRS, applet and events lines. A Reader
 * collects the result, and each of its parse helpers stores a fault before returning false, so
 * every caller simply stops on false. WriteProject emits the same records in the same order with
 * CR LF ends, passing free text through FieldText so that the reader can split its fields again.
 * WriteProjectFile refuses file names that hold "#" or line ends, then writes the file atomically.
 */
#include "core/formats/project/project_file.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"

namespace tervio {

namespace {

// The writer emits these same constants and the reader matches them at the start of, or anywhere
// in, a line, so the two stay paired.
constexpr std::string_view kLayerMarker = "Tervio(LMB)";
constexpr std::string_view kEndMarker = "Tervio(LME)";
constexpr std::string_view kNoLabels = "noLab##";
constexpr std::string_view kEventsTag = "~^E";
constexpr std::string_view kAppletTag = "^*~A#";
constexpr std::string_view kCrsTag = "Tervio(CRS)#";
// An entry holding this text is dropped both when reading (ListEntries) and when writing
// (LayerLine), so it never survives a save.
constexpr std::string_view kSkippedEntry = "||0|";
constexpr std::string_view kNoSelection = "noSel";
// Names are cut to these lengths only when writing; the reader accepts a field of any length.
constexpr size_t kMaxFontName = 31;
constexpr size_t kMaxLabelField = 31;  // with the table flag, 32 characters

// "%f": six decimals, "." whatever the locale.
std::string FixedText(double value) {
  // With fixed notation, the largest double needs 309 integer digits plus a sign, a point and six
  // decimals, so 400 bytes hold any value; if the conversion fails anyway, the text is "0.000000".
  char buffer[400];
  const auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("0.000000");
}

// A free text written inside a field: the separators and line ends it must not hold become
// "_" and blanks. A list entry holds no "~"; a selection line keeps its own "#" separators.
std::string FieldText(std::string_view text, bool listEntry = false, bool keepHash = false) {
  // Example: "a#b\nc" becomes "a_b c"; with listEntry set, "x~y" becomes "x_y" because "~" ends
  // the entries in layer and selection lists.
  std::string out(text);
  for (char& c : out) {
    if ((c == '#' && !keepHash) || (listEntry && c == '~')) c = '_';
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::string Cut(std::string text, size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

std::string LineLabel(size_t lineIndex) {
  return "line " + std::to_string(lineIndex + 1);
}

// Holds the result being filled and the fault that stopped the read; Fail overwrites both Fault
// and Reason, and because callers return on the first false, the Reason describes the first
// failure.
struct Reader {
  ProjectReadResult result;

  bool Fail(ProjectReadFault fault, std::string reason) {
    result.Fault = fault;
    result.Reason = std::move(reason);
    return false;
  }
  bool Damaged(size_t line, const std::string& what) {
    return Fail(ProjectReadFault::Damaged, LineLabel(line) + ": " + what);
  }
  bool Int(size_t line, std::string_view field, const char* name, int32_t& value) {
    if (ParseWhole(field, value)) return true;
    return Damaged(line, std::string(name) + " \"" + std::string(field) + "\" is not a number");
  }
  bool Number(size_t line, std::string_view field, const char* name, double& value) {
    if (ParseDecimal(field, value)) return true;
    return Damaged(line, std::string(name) + " \"" + std::string(field) + "\" is not a number");
  }
  bool Colour(size_t line, std::string_view field, const char* name, Color& value) {
    if (ParseProjectColor(field, value)) return true;
    return Damaged(line, std::string(name) + " \"" + std::string(field) + "\" is not a colour");
  }

  bool Header(std::string_view line, size_t& layerCount, size_t available);
  bool Layer(std::string_view line, size_t index, ProjectLayer& layer);
  bool Labels(std::string_view text, size_t line, std::vector<ProjectMapLabel>& labels);
};

// `available` is how many lines can hold layers; rejecting a larger count here keeps ReadProject's
// layer loop and the lines after it inside the text.
bool Reader::Header(std::string_view line, size_t& layerCount, size_t available) {
  ProjectFile& p = result.Project;
  const auto f = SplitFields(line, "#");
  if (f.size() < 6) return Damaged(0, "the header has fewer than six fields");
  int32_t count = 0;
  if (!Int(0, f[0], "the window top", p.Top) || !Int(0, f[1], "the window left", p.Left) ||
      !Int(0, f[2], "the window width", p.Width) || !Int(0, f[3], "the window height", p.Height) ||
      !Int(0, f[4], "the layer count", count) || !Int(0, f[5], "the code page", p.CodePage))
    return false;
  // A count of zero is reported as BadLayers, not Damaged, so the caller shows the message meant
  // for layer faults.
  if (count == 0) return Fail(ProjectReadFault::BadLayers, "the project holds no layer");
  if (count < 0) return Damaged(0, "the layer count " + std::to_string(count) + " is negative");
  if (static_cast<size_t>(count) > available)
    return Damaged(0, "the header names " + std::to_string(count) +
                          " layers, but the file is shorter (cut off?)");
  layerCount = static_cast<size_t>(count);
  // A non-blank seventh field turns the picture on, and then all four extent numbers must follow,
  // which makes at least eleven fields.
  if (f.size() >= 7 && !Trim(f[6]).empty()) {
    if (f.size() < 11) return Damaged(0, "the picture's extent is incomplete");
    p.HasImage = true;
    p.ImageFile = std::string(f[6]);
    if (!Number(0, f[7], "the picture's left edge", p.ImgMinX) ||
        !Number(0, f[8], "the picture's bottom edge", p.ImgMinY) ||
        !Number(0, f[9], "the picture's right edge", p.ImgMaxX) ||
        !Number(0, f[10], "the picture's top edge", p.ImgMaxY))
      return false;
  }
  return true;
}

// Empty entries and entries holding kSkippedEntry are dropped, so the returned list holds only
// entries that are written back.
std::vector<std::string> ListEntries(std::string_view text, std::string_view separator) {
  std::vector<std::string> entries;
  for (std::string_view e : SplitFields(text, separator))
    if (!e.empty() && e.find(kSkippedEntry) == std::string_view::npos) entries.emplace_back(e);
  return entries;
}

bool Reader::Layer(std::string_view line, size_t index, ProjectLayer& layer) {
  const size_t n = index + 1;
  if (line.starts_with("wrongLayer"))
    return Fail(ProjectReadFault::BadLayers,
                LineLabel(n) + ": the layer was saved as not shown (\"wrongLayer\")");
  // Fields 1..15, each followed by "#"; the rest holds fields 16..18.
  std::string_view f[15];
  size_t pos = 0;
  // The first fifteen fields are split by hand because the later fields end with "##" and the row
  // action uses " #", which a plain split on "#" would break up.
  for (int k = 0; k < 15; ++k) {
    const size_t hash = line.find('#', pos);
    if (hash == std::string_view::npos) {
      // With no "#" left, a line whose first field is not the marker (or has no "#" at all) is
      // BadLayers; a marked line that is only short is Damaged.
      if (k == 0 || f[0] != kLayerMarker)
        return Fail(ProjectReadFault::BadLayers, LineLabel(n) + ": no layer marker");
      return Damaged(n, "the layer line has only " + std::to_string(k) + " of its 18 fields");
    }
    f[k] = line.substr(pos, hash - pos);
    pos = hash + 1;
    // The marker is checked as soon as field 0 is read, so a line that is not a layer fails as
    // BadLayers before its other fields are parsed.
    if (k == 0 && f[0] != kLayerMarker)
      return Fail(ProjectReadFault::BadLayers, LineLabel(n) + ": no layer marker");
  }
  if (!Colour(n, f[1], "the line colour", layer.LineColor) ||
      !Colour(n, f[2], "the fill colour", layer.FillColor))
    return false;
  const std::string_view flags = Trim(f[3]);
  // "11" means thick and switched, "1" thick only, "10" switched only and "0" neither; LayerLine
  // writes the same four codes.
  if (flags == "11" || flags == "1" || flags == "10" || flags == "0") {
    layer.Thick = flags == "11" || flags == "1" ? 1 : 0;
    layer.Switched = flags == "11" || flags == "10" ? 1 : 0;
  } else {
    return Damaged(n, "the flags \"" + std::string(f[3]) + "\" do not read");
  }
  if (!Int(n, f[4], "the style index", layer.StyleIndex) ||
      !Int(n, f[5], "the symbol size", layer.SymbolSize))
    return false;
  layer.LayerFile = std::string(f[6]);
  if (Trim(layer.LayerFile).empty()) return Damaged(n, "the layer line names no layer file");
  layer.Lines = ListEntries(f[7], "~");
  layer.HasTable = Trim(f[8]) == "1";
  // Without the table flag, the writer's "0#0#" placeholders in fields 10 and 11 are ignored, and
  // LabelField and TableFile stay empty.
  if (layer.HasTable) {
    layer.LabelField = std::string(f[9]);
    layer.TableFile = std::string(f[10]);
  }
  layer.LabelFont.Name = std::string(f[11]);
  if (!Int(n, f[12], "the label font size", layer.LabelFont.Size) ||
      !Int(n, f[13], "the label font style", layer.LabelFont.StyleCode) ||
      !Colour(n, f[14], "the label font colour", layer.LabelFont.Colour))
    return false;

  // Example: the rest "c1#c2##noJoin##" gives the columns "c1#c2" and the joins "noJoin", which
  // reads as no joins.
  std::string_view rest = line.substr(pos);
  const size_t end16 = rest.find("##");
  if (end16 == std::string_view::npos) return Damaged(n, "the column settings are cut off");
  const std::string_view columns = rest.substr(0, end16);
  rest.remove_prefix(end16 + 2);
  const size_t end17 = rest.find("##");
  if (end17 == std::string_view::npos) return Damaged(n, "the join entries are cut off");
  const std::string_view joins = rest.substr(0, end17);
  rest.remove_prefix(end17 + 2);
  if (columns != "noGrid") layer.Columns = ListEntries(columns, "#");
  if (joins != "noJoin") layer.Joins = ListEntries(joins, "#");
  // Any text after the joins is the row action; values beyond four are ignored, and missing ones
  // leave their fields empty.
  if (!rest.empty()) {
    // The row action: four values, " #" after each but the last, "##" after that.
    if (rest.ends_with("##")) rest.remove_suffix(2);
    const auto values = SplitFields(rest, " #");
    std::string* out[4] = {&layer.RowAction.Program, &layer.RowAction.Prefix,
                           &layer.RowAction.Field, &layer.RowAction.Extension};
    for (size_t k = 0; k < 4 && k < values.size(); ++k) *out[k] = std::string(values[k]);
    layer.HasRowAction = true;
  }
  return true;
}

// Labels are five-field records, each field ending in "#", and the list is closed by an empty
// field: "t#0#3#1.5#2.5##" yields one label.
bool Reader::Labels(std::string_view text, size_t line, std::vector<ProjectMapLabel>& labels) {
  labels.clear();
  // "noLab##" as written; a label whose text begins "noLab" is still a label.
  if (text == "noLab" || text == "noLab#" || text.starts_with(kNoLabels)) return true;
  size_t pos = 0;
  // `next` moves pos past each "#" and returns false when none is left, so a list without its
  // closing "#" counts as damage rather than a silent end.
  const auto next = [&](std::string_view& field) {
    const size_t hash = text.find('#', pos);
    if (hash == std::string_view::npos) return false;
    field = text.substr(pos, hash - pos);
    pos = hash + 1;
    return true;
  };
  for (;;) {
    std::string_view f[5];
    if (!next(f[0])) return Damaged(line, "the labels are cut off");
    // A label whose text is empty would also stop here, which is why FormatMapLabels writes a
    // blank in its place.
    if (f[0].empty()) return true;  // the closing "#"
    for (int k = 1; k < 5; ++k)
      if (!next(f[k])) return Damaged(line, "a label has fewer than five fields");
    ProjectMapLabel label;
    label.Text = std::string(f[0]);
    if (!Int(line, f[1], "a label's layer", label.Layer) ||
        !Int(line, f[2], "a label's object", label.Object) ||
        !Number(line, f[3], "a label's X", label.X) || !Number(line, f[4], "a label's Y", label.Y))
      return false;
    labels.push_back(std::move(label));
  }
}

// The selection text: Name#entries~#labels, where the entries end at the first "~#".
bool SplitSelection(std::string_view text, std::string_view& name, std::string_view& entries,
                    std::string_view& labels) {
  // The name holds no "#" (FieldText removes them), so the first "#" ends it.
  const size_t hash = text.find('#');
  if (hash == std::string_view::npos) return false;
  name = text.substr(0, hash);
  const std::string_view rest = text.substr(hash + 1);
  const size_t end = rest.find("~#");
  if (end == std::string_view::npos) return false;
  // Entries keep their trailing "~": "S#a~b~#noLab##" gives the name "S", the entries "a~b~" and
  // the labels "noLab##".
  entries = rest.substr(0, end + 1);
  labels = rest.substr(end + 2);
  return true;
}

}  // namespace

std::string ProjectColorText(Color color) {
  // A negative colour stands for none; any other colour is written as its three channels in
  // decimal.
  if (color < 0) return "-1:-1:-1";
  return std::to_string(RedOf(color)) + ":" + std::to_string(GreenOf(color)) + ":" +
         std::to_string(BlueOf(color));
}

// Both a bare number and "r:g:b" are accepted; -1 in any channel means none, so "-1:0:0" reads as
// kNoColor and is written back as "-1:-1:-1".
bool ParseProjectColor(std::string_view text, Color& color) {
  const auto parts = SplitFields(Trim(text), ":");
  if (parts.size() == 1) {  // a bare number: -1 (none) or a colour value
    int32_t v = 0;
    if (!ParseWhole(parts[0], v) || v < -1 || v > 0xFFFFFF) return false;
    color = v < 0 ? kNoColor : v;
    return true;
  }
  if (parts.size() != 3) return false;
  int32_t c[3];
  for (int k = 0; k < 3; ++k)
    if (!ParseWhole(parts[k], c[k]) || c[k] < -1 || c[k] > 255) return false;
  if (c[0] < 0 || c[1] < 0 || c[2] < 0) {
    color = kNoColor;
    return true;
  }
  color = MakeColor(c[0], c[1], c[2]);
  return true;
}

// X and Y are written with six decimals: {"A", 1, 2, 0.5, 3} gives "A#1#2#0.500000#3.000000##".
std::string FormatMapLabels(const std::vector<ProjectMapLabel>& labels) {
  if (labels.empty()) return std::string(kNoLabels);
  std::string out;
  for (const ProjectMapLabel& l : labels) {
    std::string text = FieldText(l.Text);
    if (text.empty()) text = " ";  // an empty field would end the list
    out += text + "#" + std::to_string(l.Layer) + "#" + std::to_string(l.Object) + "#" +
           FixedText(l.X) + "#" + FixedText(l.Y) + "#";
  }
  return out + "#";
}

namespace {

// `noLines` is written as the only entry when there are no lines: empty for stored selections
// ("Name#~#..."), "noSel" for the current selection.
std::string StoredSelectionText(const StoredSelection& s, std::string_view noLines) {
  std::string out = FieldText(s.Name) + "#";
  if (s.Lines.empty()) out.append(noLines).append("~");
  // Selection lines keep their "#" but lose every "~", so the "~#" that SplitSelection looks for
  // can only be the one written after the entries.
  for (const SelectionLine& line : s.Lines) out += FieldText(line.Text(), true, true) + "~";
  return out + "#" + FormatMapLabels(s.Labels);
}

}  // namespace

std::string FormatStoredSelection(const StoredSelection& s) {
  return StoredSelectionText(s, "");
}

std::string FormatCurrentSelection(const StoredSelection& s) {
  // The "0#" is the stored-selection count, and a count of zero tells ReadProject that this line
  // holds the current selection.
  return "0#" + StoredSelectionText(s, kNoSelection);
}

// The selection is parsed into a local and assigned only on success, so a failed parse leaves
// `selection` unchanged; the throwaway Reader's fault text is dropped, and callers see only false.
bool ParseStoredSelection(std::string_view text, StoredSelection& selection) {
  std::string_view name, entries, labels;
  if (!SplitSelection(text, name, entries, labels)) return false;
  Reader reader;
  StoredSelection s;
  s.Name = std::string(name);
  // The "noSel" placeholder and blank entries are skipped, so a current selection without lines
  // reads back with empty Lines.
  for (const std::string& entry : ListEntries(entries, "~"))
    if (entry != kNoSelection && !Trim(entry).empty())
      s.Lines.push_back(SelectionLine::FromText(entry));
  if (!reader.Labels(labels, 0, s.Labels)) return false;
  selection = std::move(s);
  return true;
}

ProjectReadResult ReadProject(std::string_view text) {
  Reader r;
  ProjectFile& p = r.result.Project;
  const auto lines = SplitLines(text);
  if (lines.size() < 2) {
    r.Fail(ProjectReadFault::Empty, "the file has fewer than two lines");
    return std::move(r.result);
  }
  size_t layerCount = 0;
  // Every layer line, the end marker, the labels and one selection line must follow.
  if (!r.Header(lines[0], layerCount, lines.size() >= 4 ? lines.size() - 4 : 0))
    return std::move(r.result);
  p.Layers.resize(layerCount);
  for (size_t i = 0; i < layerCount; ++i)
    if (!r.Layer(lines[1 + i], i, p.Layers[i])) return std::move(r.result);
  size_t at = 1 + layerCount;
  if (!lines[at].starts_with(kEndMarker)) {
    r.Fail(ProjectReadFault::BadLayers, LineLabel(at) + ": the layers' end marker is missing");
    return std::move(r.result);
  }
  ++at;
  if (!r.Labels(lines[at], at, p.MapLabels)) return std::move(r.result);
  ++at;
  // The stored selections: "k#" before the first.
  const std::string_view first = lines[at];
  const size_t hash = first.find('#');
  int32_t count = 0;
  if (hash == std::string_view::npos ||
      !r.Int(at, first.substr(0, hash), "the number of stored selections", count))
    return std::move(r.result);
  // Bounding the count by the lines left from `at` keeps lines[at + k] in range: with 10 lines and
  // at = 7, at most 3 selections fit.
  if (count < 0 || static_cast<size_t>(count) > lines.size() - at) {
    r.Damaged(at, "the file names " + std::to_string(count) +
                      " stored selections, but is shorter (cut off?)");
    return std::move(r.result);
  }
  // A count of zero still occupies one line, the current selection; with k selections, the first
  // one's text follows "k#" on the same line.
  const size_t selectionLines = count == 0 ? 1 : static_cast<size_t>(count);
  for (size_t k = 0; k < selectionLines; ++k) {
    const std::string_view line = k == 0 ? first.substr(hash + 1) : lines[at + k];
    StoredSelection s;
    if (!ParseStoredSelection(line, s)) {
      r.Damaged(at + k, "a stored selection does not read");
      return std::move(r.result);
    }
    if (count == 0)
      p.CurrentSelection = std::move(s);
    else
      p.Selections.push_back(std::move(s));
  }
  at += selectionLines;
  const auto tagged = [](std::string_view line) {
    return line.find(kEventsTag) != std::string_view::npos ||
           line.find(kAppletTag) != std::string_view::npos;
  };
  // The titles line can only be the first line after the selections, and only when it carries none
  // of the three tags.
  if (at < lines.size() && !tagged(lines[at]) && !lines[at].starts_with(kCrsTag))
    p.Titles = std::string(lines[at++]);
  // The first line starting with the CRS tag wins, wherever it stands among the later lines.
  for (size_t k = at; k < lines.size(); ++k)
    if (lines[k].starts_with(kCrsTag)) {
      p.MapCrs = std::string(Trim(lines[k].substr(kCrsTag.size())));
      break;
    }
  // The applet line is the last one with its mark (it is written last); the events line the
  // first other one with its mark.
  size_t applet = lines.size();
  for (size_t k = at; k < lines.size(); ++k)
    if (lines[k].find(kAppletTag) != std::string_view::npos) applet = k;
  if (applet < lines.size()) p.AppletLine = std::string(lines[applet]);
  for (size_t k = at; k < lines.size(); ++k)
    if (k != applet && lines[k].find(kEventsTag) != std::string_view::npos) {
      p.EventsLine = std::string(lines[k]);
      break;
    }
  return std::move(r.result);
}

ProjectReadResult ReadProjectFile(const std::string& path) {
  std::string text;
  // A project is a few lines per layer; a file of many megabytes is no project.
  if (Error e = ReadWholeFile(path, text, size_t{64} << 20); e.Failed()) {
    ProjectReadResult r;
    r.Fault = ProjectReadFault::Damaged;
    r.Reason = e.Reason();
    return r;
  }
  return ReadProject(text);
}

std::string DefaultAppletLine() {
  return FormatAppletLine(AppletLineValues{});
}

std::string FormatAppletLine(const AppletLineValues& v) {
  const auto flag = [](bool b) { return b ? std::string("1") : std::string("0"); };
  const std::string interval = std::to_string(v.Interval);
  // The line starts with the same text as kAppletTag, so ReadProject finds it; the interval goes
  // into two places, and the six "####" groups and the tail after MaxRows are fixed text.
  std::string line = "^*~A#" + FieldText(v.EventDir) + "|" + interval + "|" +
                     FieldText(v.EventFile) + "|" + flag(v.MultipleFiles) + "|" + interval + "|" +
                     flag(v.Repeat) + "|" + flag(v.ReloadProject) + "|6#" + flag(v.RunProcess) +
                     "|" + flag(v.DefaultWindow) + "|";
  for (int row = 0; row < 6; ++row) line += "####";
  return line + std::to_string(v.MaxRows) + "||0|||";
}

std::string FormatEventsLine(const EventsLineValues& v) {
  std::string line = "~^E";
  if (v.SingleFile) {
    line += "1#1#";
  } else {
    std::string count = FieldText(v.FileCount);
    // The underscores are erased after FieldText, so a "#" typed in the count disappears instead
    // of becoming "_": "1#2" becomes "12".
    std::erase(count, '_');
    line += "n#" + count + "#";
  }
  line += v.RunProcess ? "1#" : "0#";
  int32_t rows = 0;
  // A MaxRows that does not parse, or is zero or negative, is written as 100.
  line +=
      (ParseWhole(v.MaxRows, rows) && rows > 0 ? std::to_string(rows) : std::string("100")) + "#";
  // The count is written less one, so an empty placement list writes -1.
  line += std::to_string(static_cast<int64_t>(v.Placements.size()) - 1) + "#";
  for (const WindowPlacement& p : v.Placements)
    line += std::to_string(p.Code) + "#" + std::to_string(p.Top) + "#" + std::to_string(p.Left) +
            "#" + std::to_string(p.Height) + "#" + std::to_string(p.Width) + "#";
  line += FieldText(v.EventDir) + "#" + FieldText(v.EventFile) + "#";
  std::string trimmed(Trim(line));
  // Each "##" becomes "# #", and "###" becomes "# # #", so no two separators touch; the inserted
  // text holds no "##", so the loop ends.
  for (size_t at; (at = trimmed.find("##")) != std::string::npos;) trimmed.replace(at, 2, "# #");
  return trimmed;
}

namespace {

// The events line of a project that has none: one event file, the main window in its corner.
EventsLineValues DefaultEventsValues() {
  EventsLineValues v;
  // In member order these are code 0, top 1, left 1, height 316 and width 112.
  v.Placements = {{0, 1, 1, 316, 112}};
  return v;
}

// Mirrors Reader::Layer field for field; LayerFile and TableFile go in unchanged, which is why
// WriteProjectFile rejects names holding "#".
std::string LayerLine(const ProjectLayer& l) {
  std::string s(kLayerMarker);
  s += "#" + ProjectColorText(l.LineColor) + "#" + ProjectColorText(l.FillColor) + "#";
  s += l.Thick ? (l.Switched ? "11" : "1") : (l.Switched ? "10" : "0");
  s += "#" + std::to_string(l.StyleIndex) + "#" + std::to_string(l.SymbolSize) + "#";
  s += l.LayerFile + "#";
  for (const std::string& line : l.Lines)
    if (line.find(kSkippedEntry) == std::string::npos) s += FieldText(line, true) + "~";
  s += "#";
  if (l.HasTable)
    s += "1#" + Cut(FieldText(l.LabelField), kMaxLabelField) + "#" + l.TableFile + "#";
  else
    s += "0#0#0#";
  s += Cut(FieldText(l.LabelFont.Name), kMaxFontName) + "#" + std::to_string(l.LabelFont.Size) +
       "#" + std::to_string(l.LabelFont.StyleCode) + "#" + ProjectColorText(l.LabelFont.Colour) +
       "#";
  // Writes each kept entry followed by "#", then one more "#"; when nothing is kept, even a list
  // whose entries are all skipped, it writes `none` followed by "##".
  const auto list = [&](const std::vector<std::string>& entries, const char* none) {
    std::string out;
    for (const std::string& e : entries)
      if (!e.empty() && e.find(kSkippedEntry) == std::string::npos) out += FieldText(e) + "#";
    return out.empty() ? std::string(none) + "##" : out + "#";
  };
  s += list(l.Columns, "noGrid");
  s += list(l.Joins, "noJoin");
  if (l.HasRowAction) {
    const ProjectRowAction& a = l.RowAction;
    // Three " #" separators and a closing "##", the form that the reader strips and splits with "
    // #".
    s += FieldText(a.Program) + " #" + FieldText(a.Prefix) + " #" + FieldText(a.Field) + " #" +
         FieldText(a.Extension) + "##";
  }
  return s;
}

}  // namespace

std::string WriteProject(const ProjectFile& p, bool eventsProject) {
  std::string out;
  const auto line = [&](const std::string& text) { out += text + "\r\n"; };
  std::string header = std::to_string(p.Top) + "#" + std::to_string(p.Left) + "#" +
                       std::to_string(p.Width) + "#" + std::to_string(p.Height) + "#" +
                       std::to_string(p.Layers.size()) + "#" + std::to_string(p.CodePage) + "#";
  if (p.HasImage)
    header += p.ImageFile + "#" + FormatNumber(p.ImgMinX) + "#" + FormatNumber(p.ImgMinY) + "#" +
              FormatNumber(p.ImgMaxX) + "#" + FormatNumber(p.ImgMaxY) + "#";
  line(header);
  for (const ProjectLayer& l : p.Layers) line(LayerLine(l));
  line(std::string(kEndMarker) + "#");
  line(FormatMapLabels(p.MapLabels));
  if (p.Selections.empty()) {
    line(FormatCurrentSelection(p.CurrentSelection));
  } else {
    for (size_t k = 0; k < p.Selections.size(); ++k)
      line((k == 0 ? std::to_string(p.Selections.size()) + "#" : std::string()) +
           FormatStoredSelection(p.Selections[k]));
  }
  if (!p.Titles.empty()) line(FieldText(p.Titles, false, true));
  if (eventsProject)
    line(p.EventsLine.empty() ? FormatEventsLine(DefaultEventsValues())
                              : FieldText(p.EventsLine, false, true));
  // Lines kept as read go through FieldText with hashes kept, so only their line ends become
  // blanks.
  line(p.AppletLine.empty() ? DefaultAppletLine() : FieldText(p.AppletLine, false, true));
  // One line, and none the reader could take for the events or applet line.
  std::string crs(Trim(p.MapCrs));
  for (char& c : crs)
    if (c == '\r' || c == '\n') c = ' ';
  if (!crs.empty() && crs.find(kEventsTag) == std::string::npos &&
      crs.find(kAppletTag) == std::string::npos)
    line(std::string(kCrsTag) + crs);
  return out;
}

bool IsEventsProjectName(const std::string& path) {
  // Compares the last four characters without regard to case, so "MAP.HGE" counts as an events
  // project.
  return path.size() >= 4 && AsciiLower(path.substr(path.size() - 4)) == ".hge";
}

Error WriteProjectFile(const ProjectFile& project, const std::string& path) {
  // A file name holding a field or line separator could not be read back.
  const auto unsafe = [](const std::string& name) {
    return name.find_first_of("#\r\n") != std::string::npos;
  };
  if (project.HasImage && unsafe(project.ImageFile))
    return Error::Fail("the picture's file name \"" + project.ImageFile +
                       "\" holds a \"#\", which a project cannot store");
  // Only these names are checked, because LayerLine writes them into fields without FieldText.
  for (const ProjectLayer& l : project.Layers)
    for (const std::string* name : {&l.LayerFile, &l.TableFile})
      if (unsafe(*name))
        return Error::Fail("the file name \"" + *name +
                           "\" holds a \"#\", which a project cannot store");
  const std::string text = WriteProject(project, IsEventsProjectName(path));
  return WriteFileAtomically(path, text.data(), text.size());
}

}  // namespace tervio
