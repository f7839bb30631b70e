// tervio-tool: the command-line companion of the viewer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/numbers.h"

namespace tervio {
class LayerList;
class TShapeGeo;
}  // namespace tervio

namespace tervio::tool {

using Args = std::vector<std::string>;

// Each command returns the process exit status: 0 success, 1 a file failed, 2 usage error.
int CmdInfo(const Args& args);
int CmdDumpDbf(const Args& args);
int CmdConvert(const Args& args);
int CmdRender(const Args& args);
int CmdMakeDemo(const Args& args);
int CmdPrintTable(const Args& args);
int CmdEditField(const Args& args);
int CmdEvents(const Args& args);
int CmdWebExport(const Args& args);
int CmdWebImport(const Args& args);

int UsageError(const std::string& message);
// Prints "tervio-tool: " and the reason why `path` failed to stderr, naming the path once:
// a reason that already names it in quotes stands alone, another follows "PATH: ".
void FileError(const std::string& path, const std::string& reason);
// Prints "tervio-tool: PATH: warning: " and what was read with damage or doubt to stderr.
void FileWarning(const std::string& path, const std::string& warning);
// Why `path` cannot be read as a file (missing, a directory, ...); empty when it is a file.
std::string MissingFileReason(const std::string& path);
// Opens a project file (.hgf, .hge) into `map` as the viewer does, looking for files that
// moved in the data directories; false (with a message) when it does not open.
bool OpenProjectIntoMap(LayerList& map, const std::string& path);
// A window of the map in map units: minimum and maximum X and Y.
struct MapWindow {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};
// Reads "MINX,MINY,MAXX,MAXY" (four finite numbers, "." as decimal point, each minimum below
// its maximum); the reason it is refused otherwise.
std::optional<std::string> ParseMapWindow(const std::string& text, MapWindow& window);
// Fits the map into a width x height picture and writes it to `out` (its type from the
// extension), the picture a project or package placed under the map drawn first, as the
// viewer draws it; false with a message on failure. With `window` that window is drawn, fitted
// as the viewer fits a zoom box, in place of the whole map.
bool WriteMapPicture(LayerList& map, const std::string& out, int32_t width, int32_t height,
                     const std::optional<MapWindow>& window = std::nullopt);
std::string JsonString(const std::string& s);
// The ASCII layer files of convert (.e01, .d01, .d02): reading one into a layer (empty with
// the reason on failure), and writing a layer in the form its extension names.
std::vector<std::unique_ptr<TShapeGeo>> ReadAsciiLayer(const std::string& path, std::string& error);
bool WriteAsciiLayer(const TShapeGeo& layer, const std::string& out);
std::string JsonNumber(double v);
// A count on the command line: digits only, no blanks and no sign (" 10" and "+10" are
// usage errors), read by the common whole-number rule.
template <typename T>
bool ParseCount(std::string_view text, T& value) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos &&
         ParseWhole(text, value);
}

}  // namespace tervio::tool
