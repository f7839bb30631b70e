// tervio-tool convert: writes a layer (a shape file, a native layer file or any vector format
// GDAL reads) as a native layer file or a shape file, with its table beside it, as an ASCII
// layer file (.e01, .d01, .d02), or through GDAL as GeoPackage, GeoJSON or FlatGeobuf
// (.gpkg, .geojson, .fgb); ASCII layer files are read as input too.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/text.h"
#include "core/formats/ascii/ascii_export.h"
#include "core/formats/native/native_file.h"
#include "core/formats/ogr/vector_dataset.h"
#include "core/formats/shape/shape_writer.h"
#include "core/geometry/shape_geo.h"
#include "core/io/atomic_file.h"
#include "core/io/byte_reader.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"
#include "core/map/layer_open.h"
#include "tool.h"

namespace tervio::tool {

namespace {

namespace fs = std::filesystem;

// Output name of layer part k (1-based): OUT itself, then OUT's name with _2, _3, ...
std::string PartFileName(const std::string& out, size_t k) {
  if (k == 1) return out;
  fs::path p(out);
  const std::string ext = p.extension().string();
  return p.replace_extension().string() + "_" + std::to_string(k) + ext;
}

bool WriteLayer(TShapeGeo& layer, const std::string& out, bool native, bool visibleOnly) {
  std::string error, warning;
  int32_t written = 0;
  if (const VectorFormat format = VectorFormatOf(out); format != VectorFormat::None) {
    // The layer keeps the name it had in its dataset, or takes the file's.
    const std::string name =
        layer.DatasetLayer.empty() ? fs::path(out).stem().string() : layer.DatasetLayer;
    if (const Error e = WriteVectorLayer(std::as_const(layer), out, format, name); e.Failed())
      error = e.Reason();
    written = layer.GetObjectCount();
  } else if (native) {
    NativeWriteReport report;
    const std::string table = fs::path(out).replace_extension(".dbf").string();
    if (const Error e =
            WriteNativeFile(std::as_const(layer), visibleOnly, out, table, false, report);
        e.Failed())
      error = e.Reason();
    written = report.Written;
    warning = report.Warning;
  } else {
    ShapeWriteReport report;
    if (const Error e = WriteShapeFile(layer, out, visibleOnly, report); e.Failed())
      error = e.Reason();
    if (error.empty() && layer.FileShapeType != 0 && layer.FileShapeType != layer.GeoType - 50) {
      std::fprintf(stderr,
                   "tervio-tool: %s: note: the source has shape type %d (with Z or M values); "
                   "written as shape type %d with X and Y only\n",
                   out.c_str(), layer.FileShapeType, layer.GeoType - 50);
    }
    written = report.Written;
    if (report.NullShapes > 0) {
      warning =
          "objects without geometry written as null shapes: " + std::to_string(report.NullShapes);
    }
  }
  if (!error.empty()) {
    std::fprintf(stderr, "tervio-tool: %s: %s\n", out.c_str(), error.c_str());
    return false;
  }
  if (!warning.empty())
    std::fprintf(stderr, "tervio-tool: %s: warning: %s\n", out.c_str(), warning.c_str());
  std::printf("%s: %d objects\n", out.c_str(), written);
  return true;
}

// True when a and b name the same file: the same path once resolved (links, "..", relative
// names), or, when both exist, the same file under two names (a hard link).
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const fs::path ra = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path rb = fs::weakly_canonical(b, ec);
  if (ec) return false;
  if (ra == rb) return true;
  return fs::exists(ra, ec) && fs::exists(rb, ec) && fs::equivalent(ra, rb, ec);
}

// The first file convert would write (OUT or a continuation, and the files beside each)
// that is one of the input's own files (IN, its table, its index), as {written, input};
// nothing when they are all apart.
std::optional<std::pair<std::string, std::string>> OverwrittenInput(const std::string& in,
                                                                    const std::string& out,
                                                                    size_t partCount) {
  // A layer of a dataset is read from the dataset's file; a shape file's table and index
  // are its files too.
  std::vector<std::string> inputs = {SplitLayerSource(in).File};
  if (!IsDatasetFile(in))
    for (const char* ext : {".dbf", ".shx"})
      if (std::string found = FindSiblingFile(in, ext); !found.empty()) inputs.push_back(found);
  for (size_t k = 1; k <= partCount; ++k) {
    const std::string target = PartFileName(out, k);
    std::vector<std::string> written = {target};
    for (const char* ext : {".dbf", ".shx", ".cpg", ".prj"})
      written.push_back(fs::path(target).replace_extension(ext).string());
    for (const std::string& w : written)
      for (const std::string& i : inputs)
        if (SameFile(w, i)) return std::make_pair(w, i);
  }
  return std::nullopt;
}

}  // namespace

int CmdConvert(const Args& args) {
  bool visibleOnly = false;
  std::vector<std::string> files;
  for (const auto& a : args) {
    if (a == "--visible-only") {
      visibleOnly = true;
    } else if (!a.empty() && a[0] == '-') {
      return UsageError("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return UsageError("convert needs IN and OUT");
  const std::string& in = files[0];
  const std::string& out = files[1];
  const std::string outExt = LowerExtension(out);
  const bool asciiOut = AsciiFormOf(out) != AsciiForm::None;
  const bool vectorOut = VectorFormatOf(out) != VectorFormat::None;
  if (outExt != ".tvo" && outExt != ".shp" && !asciiOut && !vectorOut)
    return UsageError("OUT must end in .tvo, .shp, .e01, .d01, .d02, .gpkg, .geojson or .fgb");
  if ((asciiOut || vectorOut) && visibleOnly)
    return UsageError("--visible-only needs OUT in .tvo or .shp");

  if (const std::string missing = MissingFileReason(in); !missing.empty()) {
    FileError(in, missing);
    return 1;
  }
  std::string asciiError;
  auto parts = AsciiFormOf(in) != AsciiForm::None ? ReadAsciiLayer(in, asciiError)
                                                  : OpenLayerParts(in, "", LayerStyle{});
  if (!asciiError.empty()) {
    FileError(in, asciiError);
    return 1;
  }
  // Every part must load before anything is written: a half-converted file helps no one.
  for (const auto& layer : parts) {
    if (layer->Fault != LayerFault::None) {
      FileError(in, layer->Warning.empty() ? "invalid layer file" : layer->Warning);
      return 1;
    }
    if (!layer->Warning.empty()) {
      std::fprintf(stderr, "tervio-tool: %s: warning: %s\n", in.c_str(), layer->Warning.c_str());
    }
  }
  if (const auto clash = OverwrittenInput(in, out, parts.size())) {
    const auto& [written, input] = *clash;
    std::fprintf(stderr,
                 "tervio-tool: convert would overwrite its own input file %s%s; nothing written "
                 "(choose another name or folder for OUT)\n",
                 input.c_str(), written == input ? "" : (" (as " + written + ")").c_str());
    return 2;
  }
  // The table's ".cpg" is written with it, naming the encoding its texts are in.
  for (size_t k = 1; k <= parts.size(); ++k) {
    const std::string target = PartFileName(out, k);
    if (asciiOut) {
      if (!WriteAsciiLayer(*parts[k - 1], target)) return 1;
      continue;
    }
    // The writer puts the layer's .prj and the table's .cpg beside it.
    if (!WriteLayer(*parts[k - 1], target, outExt == ".tvo", visibleOnly)) return 1;
  }
  return 0;
}

}  // namespace tervio::tool
