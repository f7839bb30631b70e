// The demo data: a small fictional Czech town, Lipová Lhota, made entirely by the program
// itself: land parcels (polygons), streets (polylines) and fire hydrants (points) with
// attribute tables whose Czech texts are in Windows-1250, laid out as an installation's
// data directories (Data/Vector, Data/Table, Data/Project, Data/Events).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tervio {

class LayerList;

// Origin of the town in the national grid (metres, as the Czech cadastre's maps use).
inline constexpr double kDemoOriginX = -742350.0, kDemoOriginY = -1045620.0;
// The demo's events project and the number of files of its event series.
inline constexpr const char* kDemoEventsProject = "lipova-udalosti.hge";
inline constexpr int32_t kDemoEventFiles = 9;

// One field of a dBase III table to write: type 'C' (text), 'N' (number), 'D' (date
// YYYYMMDD) or 'L'; values are the stored texts.
struct DbfFieldSpec {
  std::string Name;  // up to 10 characters
  char Type = 'C';
  int32_t Length = 10;
  int32_t Decimals = 0;
};

// A dBase III table as bytes: header, field descriptors, records (texts given as bytes,
// cut or padded to the field length; numbers right-aligned), end-of-file mark.
// `languageDriver` is the code page mark of the header (0xC8: Windows-1250).
std::string EncodeDbf(const std::vector<DbfFieldSpec>& fields,
                      const std::vector<std::vector<std::string>>& records,
                      uint8_t languageDriver = 0xC8);

struct DemoReport {
  int32_t Parcels = 0, Streets = 0, Hydrants = 0;
  std::vector<std::string> Files;  // every file written
  std::string Error;               // why it failed
};

// Writes the demo town under `dir` (created when missing). Existing demo files are
// replaced; nothing else in `dir` is touched. False with report.Error on failure.
bool MakeDemoTown(const std::string& dir, DemoReport& report);

// Writes the demo project Data/Project/lipova.hgf for the demo town under `dir`: the layers
// styled, the parcels coloured by area (a stored selection), the owners joined, the street
// names labelled. False with report.Error on failure.
// With it the events project Data/Project/lipova-udalosti.hge: the same map, the monitor
// reading the numbered series Data/Events/0event.mon .. 8event.mon every second and started
// when the project opens.
bool MakeDemoProject(const std::string& dir, DemoReport& report);

// Writes the event series into Data/Events for the demo project's map: a fire engine drives
// along the main road, hydrants light up as it passes and a parcel on fire flickers.
bool MakeDemoEvents(const std::string& dir, const LayerList& map, DemoReport& report);

}  // namespace tervio
