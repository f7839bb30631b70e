/*
 * Turns an ASCII layer file into one new map layer in two stages. PlanAsciiImport reads the text
 * into executor commands, each tagged with its line number, and checks every field and coordinate
 * first; the text is either in the events form of createLayer/addObject lines or in the import
 * form of Layer, Type and record lines. Any fault clears the plan. ImportAsciiText then runs the
 * commands through an EventExecutor on a staging LayerList and fits the result to the plan's
 * bounds when they are given. Only after that does it append the layer to the map, so a failure at
 * any step leaves the map as it was.
 */
#include "core/events/ascii_import.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/events/event_executor.h"
#include "core/io/file_io.h"
#include "core/map/layer_list.h"

namespace tervio {

namespace {

std::string LineError(int32_t line, const std::string& what) {
  return "Line " + std::to_string(line) + ": " + what;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  return AsciiLower(text).find(word) != std::string::npos;
}

// The text after the first "=", trimmed (empty without one).
std::string AfterEquals(std::string_view line) {
  const size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string() : std::string(Trim(line.substr(eq + 1)));
}

int32_t GeoTypeOf(std::string_view type) {
  const std::string t = AsciiLower(Trim(type));
  return t == "point" ? kGeoPoint : t == "line" ? kGeoPolyline : t == "poly" ? kGeoPolygon : 0;
}

// Checks the coordinate text "x|y|x|y|..." (runs of separators count as one): every value
// a finite number (a "," reads as "."), x and y in pairs, enough points for the type.
// Returns the fault, or an empty text.
std::string CheckCoordinates(std::string_view coords, int32_t geoType) {
  size_t values = 0;
  while (!coords.empty()) {
    const size_t bar = coords.find('|');
    const std::string_view token = coords.substr(0, bar);
    // Empty tokens are skipped, so runs of "|" and a trailing "|" add no value: "1||2|" holds two
    // values, which make one point.
    if (!Trim(token).empty()) {
      double v = 0;
      if (!ParseDecimal(token, v) || !std::isfinite(v))
        return "\"" + std::string(Trim(token)) + "\" is not a number";
      if (std::abs(v) > kMaxMapCoordinate)
        return "\"" + std::string(Trim(token)) + "\" is too far out for a map (beyond 1e15)";
      ++values;
    }
    if (bar == std::string_view::npos) break;
    coords.remove_prefix(bar + 1);
  }
  // The checks run in this order: "1|2|3" reports the odd count, and a polygon of 2 points reports
  // the polygon rule, not the general one.
  if (values % 2 != 0) return "an x value has no y value";
  const size_t points = values / 2;
  if (geoType == kGeoPolygon && points < 3) return "a polygon needs at least 3 points";
  if (geoType == kGeoPolyline && points < 2) return "a line needs at least 2 points";
  if (points < 1) return "the object has no coordinates";
  return {};
}

bool IsBoundsLine(std::string_view t) {
  // A bounds line is tested before the command and Layer tests, so it never counts as one of them.
  return !t.empty() && (t[0] == 'b' || t[0] == 'B') && ContainsIgnoringCase(t, "bounds");
}

// "bounds = minX|minY|maxX|maxY"; false when the four numbers cannot be read.
bool ReadBounds(std::string_view line, int32_t lineNo, AsciiPlan& plan) {
  const std::string v = AfterEquals(line);
  double b[4] = {};
  size_t pos = 0;
  for (double& value : b) {
    // After the last field pos is one past the end. For "0|0|10" the fourth pass sees pos 7
    // against a size of 6 and fails. Fields after the fourth are ignored, and a minimum equal to
    // its maximum fails too.
    if (pos > v.size()) return false;
    const size_t bar = std::min(v.find('|', pos), v.size());
    if (!ParseDecimal(std::string_view(v).substr(pos, bar - pos), value) || !std::isfinite(value))
      return false;
    pos = bar + 1;
  }
  if (b[0] >= b[2] || b[1] >= b[3]) return false;
  plan.HasBounds = true;
  plan.BoundsLine = lineNo;
  plan.MinX = b[0], plan.MinY = b[1], plan.MaxX = b[2], plan.MaxY = b[3];
  return true;
}

// Whether a command's coordinate part holds no more than separators: as an event command
// such a command does nothing.
bool NoCoordinates(std::string_view coords) {
  coords = Trim(coords);
  return coords.empty() || coords == "|" || coords == "||";
}

// The events form: the first createLayer command, then every addObject command. An
// addObject without coordinates or naming another layer does nothing, as it does in an
// event file.
void PlanEvents(const std::vector<std::string_view>& lines, AsciiPlan& plan) {
  int32_t geoType = 0;
  std::string layerKey;
  for (size_t n = 0; n < lines.size() && plan.Error.empty(); ++n) {
    const auto lineNo = static_cast<int32_t>(n + 1);
    const std::string_view t = Trim(lines[n]);
    if (t.empty() || t[0] == ';') continue;
    if (IsBoundsLine(t)) {
      if (!ReadBounds(t, lineNo, plan))
        plan.Error =
            LineError(lineNo, "the bounds need four numbers, each minimum below its maximum");
      continue;
    }
    // Only the first createLayer counts. An addObject before it is skipped, and later createLayer
    // lines are skipped unless they also contain "addobject".
    const bool create = plan.Commands.empty() && ContainsIgnoringCase(t, "createlayer");
    if (!create && (plan.Commands.empty() || !ContainsIgnoringCase(t, "addobject"))) continue;
    std::string value = AfterEquals(t);
    // The command value as the executor reads it: name|type|label| or name|label|, then
    // the coordinates, up to a "#".
    const std::string_view v = std::string_view(value).substr(0, value.find('#'));
    size_t pos = 0;
    std::vector<std::string_view> fields;
    // Example: "Roads|line|A|0|0|5|5|" gives the fields "Roads", "line" and "A", and leaves
    // "0|0|5|5|" from pos, which is two points.
    for (int f = 0; f < (create ? 3 : 2); ++f) {
      const size_t bar = v.find('|', pos);
      if (bar == std::string_view::npos) break;
      fields.push_back(v.substr(pos, bar - pos));
      pos = bar + 1;
    }
    if (fields.size() < (create ? 3u : 2u)) {
      plan.Error = LineError(lineNo, "the command has too few fields");
      break;
    }
    if (create && (geoType = GeoTypeOf(fields[1])) == 0) {
      plan.Error = LineError(lineNo, "unknown layer type \"" + std::string(Trim(fields[1])) +
                                         "\" (point, line or poly)");
      break;
    }
    if (create) {
      layerKey = AsciiLower(Trim(fields[0]));
    } else if (NoCoordinates(v.substr(pos)) || AsciiLower(Trim(fields[0])) != layerKey) {
      continue;
    }
    // The createLayer's own coordinates are checked too, and the type it set applies to every
    // later addObject.
    const std::string fault = CheckCoordinates(v.substr(pos), geoType);
    if (!fault.empty()) {
      plan.Error = LineError(lineNo, fault);
      break;
    }
    // The stored value keeps any text after "#", since the executor runs the whole value; only the
    // checks above stop at "#".
    plan.Commands.push_back(
        {create ? EventCommandKind::CreateLayer : EventCommandKind::AddObject, value, lineNo});
  }
  if (plan.Error.empty() && plan.Commands.empty())
    plan.Error = "The file holds no createLayer command.";
}

// The import forms: a Layer line, a Type line, then data lines "record|point|x|y|"; each
// change of the record number starts a new object.
void PlanImport(const std::vector<std::string_view>& lines, AsciiPlan& plan) {
  // The record number is padded to a width that grows with the line count. A file under 102 lines
  // gives width 4, so record 7 becomes "Record:   7".
  const int width = lines.size() < 102 ? 4 : lines.size() < 1002 ? 5 : lines.size() < 10002 ? 6 : 8;
  std::string name, type;
  bool haveName = false, haveType = false;
  int32_t geoType = 0;
  std::string coords;
  int32_t record = 0, objectLine = 0;
  // Makes a command of the pending object after checking its coordinates against the layer's type.
  // The first object becomes the createLayer carrying name and type, each later one an addObject.
  // With nothing pending it succeeds without a command.
  const auto flush = [&]() {
    if (objectLine == 0) return true;
    const std::string fault = CheckCoordinates(coords, geoType);
    if (!fault.empty()) {
      plan.Error = LineError(objectLine, fault);
      return false;
    }
    char label[32];
    std::snprintf(label, sizeof label, "Record:%*d", width, record);
    if (plan.Commands.empty())
      plan.Commands.push_back({EventCommandKind::CreateLayer,
                               name + "|" + type + "|" + label + "|" + coords, objectLine});
    else
      plan.Commands.push_back(
          {EventCommandKind::AddObject, name + "|" + label + "|" + coords, objectLine});
    coords.clear();
    objectLine = 0;
    return true;
  };
  for (size_t n = 0; n < lines.size(); ++n) {
    const auto lineNo = static_cast<int32_t>(n + 1);
    const std::string_view t = Trim(lines[n]);
    if (t.empty() || t[0] == ';') continue;
    if (IsBoundsLine(t)) {
      if (!ReadBounds(t, lineNo, plan))
        return void(plan.Error = LineError(
                        lineNo, "the bounds need four numbers, each minimum below its maximum"));
      continue;
    }
    // The first line that is not blank, a ";" comment or a bounds line must name the layer, and
    // the next must give its type. Only then are data lines read.
    if (!haveName) {
      if (!ContainsIgnoringCase(t, "layer"))
        return void(plan.Error = LineError(lineNo, "a \"Layer = name\" line is expected"));
      name = AfterEquals(t);
      if (name.find_first_of("|#") != std::string::npos)
        return void(plan.Error = LineError(lineNo, "the layer name holds \"|\" or \"#\""));
      haveName = true;
      continue;
    }
    if (!haveType) {
      if (!ContainsIgnoringCase(t, "type") || (geoType = GeoTypeOf(AfterEquals(t))) == 0)
        return void(plan.Error = LineError(
                        lineNo, "a \"Type = point\", \"line\" or \"poly\" line is expected"));
      type = AsciiLower(AfterEquals(t));
      haveType = true;
      continue;
    }
    // Any text between the first and second "|" is accepted. Only the record number before the
    // first bar is read, and the text after the second bar must hold exactly one x and one y.
    const size_t bar1 = t.find('|');
    const size_t bar2 = bar1 == std::string_view::npos ? bar1 : t.find('|', bar1 + 1);
    int32_t r = 0;
    if (bar2 == std::string_view::npos || !ParseWhole(t.substr(0, bar1), r))
      return void(plan.Error = LineError(lineNo, "\"record|point|x|y|\" is expected"));
    std::string rest(t.substr(bar2 + 1));
    const std::string fault = CheckCoordinates(rest, kGeoPoint);
    if (!fault.empty()) return void(plan.Error = LineError(lineNo, fault));
    size_t values = 0;
    for (std::string_view s = rest; !s.empty();) {
      const size_t b = s.find('|');
      if (!Trim(s.substr(0, b)).empty()) ++values;
      s = b == std::string_view::npos ? std::string_view() : s.substr(b + 1);
    }
    if (values != 2) return void(plan.Error = LineError(lineNo, "one x and one y are expected"));
    // A record number that differs from the previous line's closes the pending object. A number
    // that comes back after another one starts a new object.
    if (objectLine != 0 && r != record && !flush()) return;
    if (objectLine == 0) objectLine = lineNo;
    record = r;
    coords += rest;
    // rest holds two values, so coords is not empty here. The closing "|" keeps the next point's x
    // apart from this y.
    if (coords.back() != '|') coords += '|';
  }
  if (!flush()) return;
  // A file with a Layer line but no data, or no Type line, ends with "no objects".
  if (!haveName)
    plan.Error = "The file holds no \"Layer = name\" line.";
  else if (plan.Commands.empty())
    plan.Error = "The file holds no objects.";
}

}  // namespace

AsciiPlan PlanAsciiImport(std::string_view text, AsciiForm form) {
  AsciiPlan plan;
  const std::vector<std::string_view> lines = SplitLines(text);
  if (form == AsciiForm::Events)
    PlanEvents(lines, plan);
  else if (form != AsciiForm::None)
    PlanImport(lines, plan);
  else
    plan.Error = "Not an ASCII layer file (.e01, .d01, .d02).";
  // The planners can stop after pushing some commands, so a plan with an error never keeps a
  // partial list.
  if (!plan.Error.empty()) plan.Commands.clear();
  return plan;
}

AsciiImportResult ImportAscii(LayerList& map, EventHost& host, const std::string& path,
                              const AsciiProgress& progress) {
  AsciiImportResult result;
  std::string text;
  if (const Error e = ReadWholeFile(path, text); e.Failed()) {
    result.Message = e.Reason();
    return result;
  }
  return ImportAsciiText(map, host, text, AsciiFormOf(path), progress);
}

AsciiImportResult ImportAsciiText(LayerList& map, EventHost& host, std::string_view text,
                                  AsciiForm form, const AsciiProgress& progress) {
  AsciiImportResult result;
  const AsciiPlan plan = PlanAsciiImport(text, form);
  if (!plan.Error.empty()) {
    result.Message = plan.Error;
    return result;
  }
  // Build the layer aside, so that a command that fails leaves no half layer on the map.
  LayerList staging;
  EventExecutor builder(staging, host);
  const auto count = static_cast<int32_t>(plan.Commands.size());
  for (int32_t i = 0; i < count; ++i) {
    const AsciiCommand& c = plan.Commands[static_cast<size_t>(i)];
    // Each command must succeed and leave exactly one layer in staging. Otherwise the import stops
    // with that command's line and the map is untouched.
    if (!builder.ExecuteCommand(c.Kind, c.Value) || staging.LayerCount() != 1) {
      result.Message = LineError(c.Line, "the object cannot be built");
      return result;
    }
    if (progress && AsciiProgressStep(i + 1, count) >= 0) progress(AsciiProgressStep(i + 1, count));
  }
  std::unique_ptr<TShapeGeo> layer = std::move(staging.Layers[0]);
  // Moving the layer out leaves an empty pointer in staging, and the clears leave staging with no
  // layers or fonts.
  staging.Layers.clear();
  staging.LabelFonts.clear();
  if (plan.HasBounds) {
    const double coef[6] = {};
    // Failing the check below returns on the bounds line before the map is changed.
    layer->Rescale(plan.MinX, plan.MinY, plan.MaxX, plan.MaxY, coef);
    const Bounds b = layer->LayerBounds();
    if (!std::isfinite(b.MinX) || !std::isfinite(b.MinY) || !std::isfinite(b.MaxX) ||
        !std::isfinite(b.MaxY)) {
      result.Message = LineError(plan.BoundsLine, "the layer cannot be fitted to these bounds");
      return result;
    }
  }
  const bool wasEmpty = map.LayerCount() == 0;
  if (wasEmpty) map.View.ResetMapExtent();
  result.Layer = map.AppendLayer(std::move(layer));
  // The new layer takes the host's current label font at the index that AppendLayer returned.
  map.LabelFonts[static_cast<size_t>(result.Layer)] = host.LabelFont();
  // Fresh bounds for the layers made from text, the extent over all layers, the full map.
  EventExecutor(map, host).FinishCommands();
  // Only a first layer on an empty map clears Busy and sends LayersLoaded.
  if (wasEmpty) {
    map.Busy = 0;
    map.Notify(MapNoticeKind::LayersLoaded);
  }
  map.FullMap(0);
  result.Ok = true;
  return result;
}

}  // namespace tervio
