// The applet configuration file of a web package and the texts written beside it.
//
// The configuration file is 8-bit text, one record a line (CR LF), fields ended by "#":
//
//   ASL#captions|#                      the applets' captions: the viewer's set, "|", the
//                                       project part's set ("||" reduced to "|")
//   0#ZIP-TVO#tervapp.zip#Data#         the data lies in the archive, under the data path
//   0#DIR-TVO#Data#                     (or) the data lies beside the file, in the data path
//   0#APPLET#0#+12#6#2#                 applet (0 map, 1 event), font size change, code page,
//                                       number of layer records
//   0#EVENTS#...                        the event applet only: the event settings as the
//                                       project's applet settings line holds them (taken whole)
//   LAYER#...#                          one a layer, in drawing order (fields below)
//   IMAGE#town.jpg#minX#minY#maxX#maxY# the picture under the map, when one is placed
//   0#name#lines~#labels#               the stored selection with the map labels, last
//
// A layer record: the layer file, the table file (empty: none), "line|fill" colours as
// r:g:b, the thick code ("11" thick and switched, "1" thick, "10" switched, "0"), style index,
// symbol size, label placement (1..3, else 0), label size, for the event applet the geometry
// type less 50, the four row-action texts, then the label field, the label font's name, style
// code and colour, and the legend lines each followed by "~". Every "##" is written "# #" and
// every field is read trimmed. Texts lose any "#", "~" or line break (written as "_" or " ").
// File names in the records are plain names: a name with a directory part, "..", or a drive
// makes the file invalid, so a package never points outside its data directory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/geo_types.h"
#include "core/formats/project/project_file.h"

namespace tervio {

enum class AppletKind : uint8_t { Map = 0, Event = 1 };

struct AppletLayerRecord {
  std::string LayerFile;  // plain file name in the data directory (.tvo)
  std::string TableFile;  // plain file name; empty: the layer has no table
  Color LineColor = 0;
  Color FillColor = kNoColor;
  uint8_t Thick = 0, Switched = 0;
  int32_t StyleIndex = 0, SymbolSize = 0;
  int32_t LabelPlacement = 0;  // 1, 2, 3; 0 otherwise
  int32_t EventGeoType = 0;    // event applet only: the geometry type less 50
  std::array<std::string, 4> RowAction;
  std::string LabelField;
  ProjectFont LabelFont;  // its size is the record's label size
  std::vector<std::string> Lines;
  bool operator==(const AppletLayerRecord&) const = default;
};

struct AppletConfig {
  std::string Captions;  // viewer captions "|" project captions
  bool Zipped = true;
  std::string ArchiveName = "tervapp.zip";  // plain file name beside the configuration file
  std::string DataPath = "Data";            // relative folder of the data files
  AppletKind Applet = AppletKind::Map;
  std::string FontChange = "+12";
  int32_t CodePage = 6;
  // The event applet's settings: the applet settings line without its "^*~A#" mark; written
  // only for the event applet.
  std::string EventSettings;
  std::vector<AppletLayerRecord> Layers;
  bool HasImage = false;
  std::string ImageFile;  // plain file name in the data directory
  double ImgMinX = 0, ImgMinY = 0, ImgMaxX = 0, ImgMaxY = 0;
  StoredSelection Selection;
  bool operator==(const AppletConfig&) const = default;
};

// The configuration file's text (CR LF line ends), in Windows-1250 throughout: the captions
// (UTF-8 from the language table) are converted, the other texts are written as they are.
std::string WriteAppletConfig(const AppletConfig& config);

struct AppletConfigRead {
  bool Ok = false;
  std::string Reason;  // what does not read, naming the line
  AppletConfig Config;
};
// Reads what WriteAppletConfig wrote (CR LF or LF line ends); never reads outside the text.
AppletConfigRead ReadAppletConfig(std::string_view text);

// A file name that may stand in a package: not empty, no directory part, not "." or "..",
// no drive, no control character.
bool IsPlainFileName(std::string_view name);
// A relative folder path of plain names separated by "/" or "\".
bool IsPlainRelativePath(std::string_view path);

// The captions line of the applets from the two caption sets of the language table; an
// empty set takes the built-in English set.
std::string AppletCaptions(std::string_view viewer, std::string_view project);
extern const char kAppletViewerCaptions[];
extern const char kAppletProjectCaptions[];

// "tervapp.cfg" -> "tervapp.htm" (a name without "." gets ".htm"), likewise ".log" and ".zip".
std::string SiblingName(std::string_view configName, std::string_view extension);

// The applet's archive ("tervioapplet.zip", "tervioevent.zip") and the HTML page's lines.
std::string AppletArchiveName(AppletKind applet);
std::vector<std::string> AppletPageLines(AppletKind applet, std::string_view configRelative);
// The log's heading lines; the caller adds the lines of the files it wrote.
std::vector<std::string> AppletLogHeader(AppletKind applet);
inline constexpr char kLogIndent[] = "               : ";

// The export settings kept at the end of the project's applet settings line: export
// directory, font size change, configuration file name and data path.
struct AppletLineExport {
  std::string ExportDir = "Applet\\";
  std::string FontChange = "+12";
  std::string ConfigName = "tervapp.cfg";
  std::string DataPath = "Data";
};
// The four values of `line` (defaults for the ones it leaves empty or lacks).
AppletLineExport ReadAppletLineExport(std::string_view line);
// `line` (or the default line when empty) with its four export values replaced.
std::string WithAppletLineExport(std::string_view line, const AppletLineExport& values);

}  // namespace tervio
