// libFuzzer target for the ASCII layer files. The first byte picks the form (events, import,
// point), the rest is the file text. A file that imports must give a layer that exports in
// every form and imports again: the events and import forms with the same object count.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/events/ascii_import.h"
#include "core/events/event_host.h"
#include "core/formats/ascii/ascii_export.h"
#include "core/map/layer_list.h"

using namespace tervio;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const AsciiForm forms[] = {AsciiForm::Events, AsciiForm::Import, AsciiForm::Point};
  const AsciiForm form = forms[data[0] % 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  LayerList map;
  EventHost host;
  const AsciiImportResult r = ImportAsciiText(map, host, text, form);
  if (!r.Ok) {
    if (map.LayerCount() != 0) std::abort();  // a refused file adds nothing
    return 0;
  }
  const TShapeGeo& layer = map.Layer(r.Layer);
  size_t parts = 0;
  for (int32_t k = 0; k < layer.GetObjectCount(); ++k) parts += layer.Geo->Parts(k).size();
  for (AsciiForm out : forms) {
    const std::string written = Joined(AsciiExportLines(layer, out, "again"));
    LayerList back;
    const AsciiImportResult b = ImportAsciiText(back, host, written, out);
    if (!b.Ok) std::abort();
    const int32_t count = back.Layer(b.Layer).GetObjectCount();
    if (out == AsciiForm::Events && count != layer.GetObjectCount()) std::abort();
    if (out == AsciiForm::Import && layer.GeoType != kGeoPoint &&
        static_cast<size_t>(count) != parts)
      std::abort();
  }
  return 0;
}
