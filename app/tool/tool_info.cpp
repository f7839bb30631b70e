// tervio-tool info and dump-dbf: what a file holds, as text or JSON.
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "core/base/text.h"
#include "core/crs/crs.h"
#include "core/geometry/shape_geo.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"
#include "core/map/layer_open.h"
#include "core/table/hde_file.h"
#include "tool.h"

namespace tervio::tool {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  // Reading each byte as unsigned char keeps bytes of 0x80 and above out of the below-0x20 test,
  // so they are not escaped.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// JSON has no literal for NaN or infinity, so those become null. %.17g prints enough digits to
// read the same double back; 0.1, for example, prints as 0.10000000000000001. The text output of
// info also uses this for its bounds.
std::string JsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

namespace {

// Counts gathered from one layer for info. The status field is the layer's fault, written as a
// number.
struct LayerFacts {
  int32_t geoType = 0, objects = 0;
  int64_t parts = 0, vertices = 0;
  Bounds bounds;
  int status = 0;
};

// A layer without geometry reports only its type and status; its counts stay zero and its bounds
// stay default.
LayerFacts Facts(const TShapeGeo& layer) {
  LayerFacts f;
  f.geoType = layer.GeoType;
  f.status = static_cast<int>(layer.Fault);
  if (!layer.Geo) return f;
  f.objects = layer.GetObjectCount();
  for (int32_t i = 0; i < f.objects; ++i) {
    const TObjectRec& r = layer.Geo->Rec(i);
    f.parts += r.PartCount;
    // A point counts as one vertex; a point record without geometry counts none.
    f.vertices += r.ObjType == kGeoPoint ? (r.IsEmptyGeometry() ? 0 : 1) : r.PointCount;
  }
  f.bounds = layer.LayerBounds();
  return f;
}

// Gives null for a missing or invalid table. Otherwise it gives the field list with name,
// one-character type code, length and decimals, plus the record count.
std::string TableJson(const THDEfile* t) {
  if (!t || !t->IsValid()) return "null";
  std::ostringstream o;
  o << "{\"fields\":[";
  for (int32_t f = 0; f < t->GetFieldCount(); ++f) {
    if (f) o << ",";
    o << "{\"name\":" << JsonString(t->GetFieldName(f))
      << ",\"type\":" << JsonString(std::string(1, t->GetFieldType(f)))
      << ",\"length\":" << t->GetFieldLength(f) << ",\"decimals\":" << t->GetFieldDecimals(f)
      << "}";
  }
  o << "],\"records\":" << t->GetRecordCount() << "}";
  return o.str();
}

// Puts `indent` before every line. Each field gets its own line as "name type length.decimals",
// for example "NAME C 20.0".
std::string TableText(const THDEfile* t, const char* indent) {
  if (!t) return std::string(indent) + "table: none\n";
  if (!t->IsValid()) return std::string(indent) + "table: invalid\n";
  std::ostringstream o;
  o << indent << "table: " << t->GetRecordCount() << " records, " << t->GetFieldCount()
    << " fields\n";
  for (int32_t f = 0; f < t->GetFieldCount(); ++f) {
    o << indent << "  " << t->GetFieldName(f) << " " << t->GetFieldType(f) << " "
      << t->GetFieldLength(f) << "." << t->GetFieldDecimals(f) << "\n";
  }
  return o.str();
}

// Only the text output uses these names; JSON writes the numeric geoType instead.
const char* TypeName(int32_t geoType) {
  switch (geoType) {
    case kGeoPoint:
      return "point";
    case kGeoPolyline:
      return "polyline";
    case kGeoPolygon:
      return "polygon";
    default:
      return "unknown";
  }
}

// The layer's coordinate system: name and EPSG code, or why its .prj does not read.
struct CrsFacts {
  bool named = false;
  Crs crs;
  std::string error;
};

// A CrsText that is empty or only whitespace leaves named false. Otherwise a parse failure keeps
// its reason in error, and the other output functions check error before they read crs.
CrsFacts CrsOf(const TShapeGeo& layer) {
  CrsFacts f;
  if (Trim(layer.CrsText).empty()) return f;
  f.named = true;
  if (Error e = Crs::FromText(layer.CrsText, f.crs); e.Failed()) f.error = e.Reason();
  return f;
}

// Writes one of three shapes: null, {"error":...}, or name/epsg/geographic. An EPSG code of 0 is
// written as null.
std::string CrsJson(const CrsFacts& f) {
  if (!f.named) return "null";
  if (!f.error.empty()) return "{\"error\":" + JsonString(f.error) + "}";
  return "{\"name\":" + JsonString(f.crs.Name()) +
         ",\"epsg\":" + (f.crs.Epsg() ? std::to_string(f.crs.Epsg()) : std::string("null")) +
         ",\"geographic\":" + (f.crs.IsGeographic() ? "true" : "false") + "}";
}

std::string CrsText(const CrsFacts& f) {
  if (!f.named) return "none";
  if (!f.error.empty()) return "unreadable (" + f.error + ")";
  return f.crs.Describe();
}

}  // namespace

// Files and --json may come in any order. Output is collected and written once at the end, so JSON
// mode prints a single document, while errors and warnings go to stderr as they occur. The exit
// code is 1 when any file fails to open or any layer has a fault; the other files are still
// reported.
int CmdInfo(const Args& args) {
  bool json = false;
  std::vector<std::string> files;
  for (const auto& a : args) {
    if (a == "--json") {
      json = true;
    } else if (!a.empty() && a[0] == '-') {
      return UsageError("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return UsageError("info needs at least one file");
  int exitCode = 0;
  std::ostringstream out;
  if (json) out << "{\"files\":[";
  for (size_t n = 0; n < files.size(); ++n) {
    const std::string& path = files[n];
    // Each file's JSON object opens here and closes after its layers.
    if (json) out << (n ? "," : "") << "{\"path\":" << JsonString(path);
    // A file that cannot be read at all gets its error alone.
    std::string failure = MissingFileReason(path);
    std::unique_ptr<THDEfile> table;
    std::vector<std::unique_ptr<TShapeGeo>> parts;
    // The kind of file is chosen by extension only: .dbf opens as a table, and anything else goes
    // to OpenLayerParts.
    const bool dbf = LowerExtension(path) == ".dbf";
    if (failure.empty() && dbf) {
      table = std::make_unique<THDEfile>(path);
      if (!table->IsValid()) {
        failure = table->OpenError().Reason();
        // Dropping the table means only the error is reported for this file.
        table.reset();
      } else if (!table->OpenWarning.empty()) {
        FileWarning(path, table->OpenWarning);
      }
    } else if (failure.empty()) {
      // The last part's warning becomes the file's error when that part has no geometry. Every
      // part without geometry is then removed, so only loaded parts are described.
      parts = OpenLayerParts(path, "", LayerStyle{});
      // Parts without geometry failed to load: the error stands for them.
      if (!parts.back()->Geo) failure = parts.back()->Warning;
      std::erase_if(parts, [](const auto& layer) { return !layer->Geo; });
    }
    // A failure sets exit code 1 and, in JSON, adds an "error" key beside "path".
    if (!failure.empty()) {
      exitCode = 1;
      FileError(path, failure);
      if (json) out << ",\"error\":" << JsonString(failure);
    }
    if (table) {
      if (json)
        out << ",\"table\":" << TableJson(table.get());
      else
        out << path << "\n" << TableText(table.get(), "  ");
    }
    // The layers array, or the path heading in text mode, is written once, and only when some part
    // is left.
    if (!parts.empty()) {
      if (json)
        out << ",\"layers\":[";
      else
        out << path << "\n";
    }
    for (size_t k = 0; k < parts.size(); ++k) {
      const TShapeGeo& layer = *parts[k];
      const LayerFacts f = Facts(layer);
      // A layer with a fault is still described; it only turns the exit code to 1 and prints its
      // warning as an error.
      if (layer.Fault != LayerFault::None) {
        exitCode = 1;
        FileError(path, layer.Warning);
      } else if (!layer.Warning.empty()) {
        FileWarning(path, layer.Warning);
      }
      // The table is described only when the layer says it has one; otherwise TableJson and
      // TableText print null or "none".
      const THDEfile* layerTable = layer.HasDbf ? layer.Dbf.get() : nullptr;
      const CrsFacts crs = CrsOf(layer);
      if (json) {
        out << (k ? "," : "") << "{\"geoType\":" << f.geoType;
        // shapeType appears only when the file gave a nonzero shape type.
        if (layer.FileShapeType != 0) out << ",\"shapeType\":" << layer.FileShapeType;
        if (!layer.DatasetLayer.empty())
          out << ",\"datasetLayer\":" << JsonString(layer.DatasetLayer);
        out << ",\"objects\":" << f.objects << ",\"parts\":" << f.parts
            << ",\"vertices\":" << f.vertices << ",\"bounds\":";
        if (f.bounds.IsEmpty())
          out << "null";
        else
          out << "[" << JsonNumber(f.bounds.MinX) << "," << JsonNumber(f.bounds.MinY) << ","
              << JsonNumber(f.bounds.MaxX) << "," << JsonNumber(f.bounds.MaxY) << "]";
        out << ",\"crs\":" << CrsJson(crs) << ",\"status\":" << f.status
            << ",\"table\":" << TableJson(layerTable) << "}";
      } else {
        out << "  layer " << (k + 1) << ": " << TypeName(f.geoType) << " (" << f.geoType << ")";
        // The note appears when the file's shape type is neither 0 nor geoType minus 50. For
        // example, geoType 53 with file shape type 3 prints nothing, while 13 prints the note.
        if (layer.FileShapeType != 0 && layer.FileShapeType != f.geoType - 50)
          out << ", file shape type " << layer.FileShapeType << " read without its Z and M values";
        out << ", status " << f.status << "\n";
        if (!layer.DatasetLayer.empty()) out << "  dataset layer " << layer.DatasetLayer << "\n";
        out << "  objects " << f.objects << ", parts " << f.parts << ", vertices " << f.vertices
            << "\n  bounds ";
        if (f.bounds.IsEmpty())
          out << "empty\n";
        else
          out << JsonNumber(f.bounds.MinX) << " " << JsonNumber(f.bounds.MinY) << " "
              << JsonNumber(f.bounds.MaxX) << " " << JsonNumber(f.bounds.MaxY) << "\n";
        out << "  crs: " << CrsText(crs) << "\n";
        out << TableText(layerTable, "  ");
      }
    }
    // A file without layers closes only its object; otherwise the layers array is closed first.
    if (json) out << (parts.empty() ? "}" : "]}");
  }
  // Closes the files array and the top-level object.
  if (json) out << "]}\n";
  std::fputs(out.str().c_str(), stdout);
  return exitCode;
}

// Prints a table as tab-separated text: one header line of field names, then one line per record.
// Values are written as GetFieldData returns them, without quoting. A .dbf opens on its own unless
// --join is given; a join needs a layer, so the table is then wrapped in one.
int CmdDumpDbf(const Args& args) {
  std::string sortField, file, joinTable, joinKey, joinKey2;
  bool join = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--sort") {
      if (i + 1 >= args.size()) return UsageError("--sort needs a field name");
      sortField = args[++i];
    } else if (args[i] == "--join") {
      // --join takes the next three arguments, so all three must be present.
      if (i + 3 >= args.size()) return UsageError("--join needs TABLE KEY JOINKEY");
      join = true;
      joinTable = args[++i];
      joinKey = args[++i];
      joinKey2 = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      return UsageError("unknown option " + args[i]);
    } else if (file.empty()) {
      file = args[i];
    } else {
      return UsageError("dump-dbf takes one file");
    }
  }
  if (file.empty()) return UsageError("dump-dbf needs a file");

  if (const std::string missing = MissingFileReason(file); !missing.empty()) {
    FileError(file, missing);
    return 1;
  }
  std::unique_ptr<TShapeGeo> layer;
  std::unique_ptr<THDEfile> own;
  THDEfile* table = nullptr;
  const std::string ext = LowerExtension(file);
  // Here `own` owns the table and `table` only points at it.
  if (ext == ".dbf" && !join) {
    own = std::make_unique<THDEfile>(file);
    table = own.get();
  } else {
    if (ext == ".dbf") {
      // A join needs a layer: a table alone is treated as a layer without geometry.
      layer = std::make_unique<TShapeGeo>(file, LayerStyle{});
      layer->Dbf = std::make_unique<THDEfile>(file);
      layer->HasDbf = layer->Dbf->IsValid() ? 1 : 0;
      if (!layer->HasDbf) layer->Warning = layer->Dbf->OpenError().Reason();
    } else {
      auto parts = OpenLayerParts(file, "", LayerStyle{});
      // Only the first part of a layer file is used, and the table comes from that part.
      layer = std::move(parts.front());
    }
    if (layer->Fault == LayerFault::Geometry || !layer->HasDbf) {
      FileError(file, "no readable attribute table" +
                          (layer->Warning.empty() ? std::string() : " (" + layer->Warning + ")"));
      return 1;
    }
    // The layer owns this table, so the layer must stay alive while the table is used.
    table = layer->Dbf.get();
    if (join) {
      const JoinResult joined = layer->Join(joinTable, joinKey, joinKey2);
      // Any outcome other than Joined stops the command with exit 1 and the join's reason.
      if (joined.Outcome != JoinOutcome::Joined) {
        FileError(file, "join on " + joinKey + " = " + joinKey2 + " failed: " + joined.Reason);
        return 1;
      }
    }
  }
  // This check matters for the directly opened .dbf, which nothing above has checked yet.
  if (!table->IsValid()) {
    FileError(file, table->OpenError().Reason());
    return 1;
  }
  if (!table->OpenWarning.empty()) FileWarning(file, table->OpenWarning);
  if (!sortField.empty()) {
    // An unknown sort field ends with exit 1, not with the usage exit code 2.
    if (table->GetFieldNum(sortField) < 0) {
      std::fprintf(stderr, "tervio-tool: %s: no field \"%s\"\n", file.c_str(), sortField.c_str());
      return 1;
    }
    table->SortBy(sortField);
  }
  std::string out;
  for (int32_t f = 0; f < table->GetFieldCount(); ++f) {
    if (f) out += '\t';
    out += table->GetFieldName(f);
  }
  out += '\n';
  // The records are read with First and Next until Eof is set.
  for (table->First(); !table->Eof; table->Next()) {
    for (int32_t f = 0; f < table->GetFieldCount(); ++f) {
      if (f) out += '\t';
      out += table->GetFieldData(f);
    }
    out += '\n';
  }
  // Writes the whole text with its byte count in a single call.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace tervio::tool
