/*
 * Writes a map as a web package and reads one back into a map. Export checks the map and settings
 * before touching the disk, then creates the export and data folders. Each layer's native file and
 * table and the background image are written into a staging folder inside the export folder,
 * followed by the configuration, page and log files and, if asked, the zip archive. Only then are
 * the staged files moved over the last export, configuration last, with replaced files held aside
 * so a failure can restore them. Import reads the configuration within a size cap and, for a
 * zipped package, checks and unpacks the archive into the temporary folder. It then rebuilds the
 * map from ProjectOfConfig with a resolver that accepts only files that exist.
 */
#include "core/webexport/web_package.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/base/text.h"
#include "core/formats/native/native_file.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"

namespace tervio {

namespace fs = std::filesystem;

namespace {

// A configuration file longer than this (16 MiB) is refused by ReadWholeFile on import.
constexpr size_t kMaxConfigBytes = 16u << 20;

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, ends with "\r\n"; no lines give an empty text.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string BaseName(const std::string& name) {
  const size_t dot = name.rfind('.');
  // Drops only the last extension: "a.b.c" gives "a.b" and "roads" stays "roads". A name whose
  // only dot is its first character, such as ".tvo", is kept whole.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The layer's export name from the dialog's grid, made a plain ".tvo" name; names already
// taken get "_2", "_3", ... so that no layer overwrites another.
std::string ExportName(const TShapeGeo& layer, const std::string& wanted,
                       std::vector<std::string>& taken) {
  std::string name = FileNameOf(Trim(wanted));
  if (!IsPlainFileName(name)) name = DefaultExportName(layer);
  // Any other extension is replaced: "roads.shp" becomes "roads.tvo".
  if (LowerExtension(name) != ".tvo") name = BaseName(name) + ".tvo";
  const std::string base = BaseName(name);
  // Names clash by base name ignoring ASCII case, so "Roads.tvo" clashes with "roads.tvo".
  const auto used = [&](const std::string& n) {
    for (const std::string& t : taken)
      if (EqualsIgnoringAsciiCase(BaseName(t), BaseName(n))) return true;
    return false;
  };
  // With "roads.tvo" and "roads_2.tvo" taken, a wanted "roads" is tried as "roads.tvo", then
  // "roads_2.tvo", and ends as "roads_3.tvo".
  for (int k = 2; used(name); ++k) name = base + "_" + std::to_string(k) + ".tvo";
  // Recorded so that every later layer avoids this name.
  taken.push_back(name);
  return name;
}

AppletLayerRecord RecordOf(const TShapeGeo& layer, const ProjectLayer& p, int32_t placement) {
  AppletLayerRecord r;
  r.LineColor = p.LineColor;
  r.FillColor = p.FillColor;
  r.Thick = p.Thick;
  r.Switched = p.Switched;
  r.StyleIndex = p.StyleIndex;
  r.SymbolSize = p.SymbolSize;
  // Only placements 1 to 3 pass; anything else, such as 5 or -1, is stored as 0.
  r.LabelPlacement = placement >= 1 && placement <= 3 ? placement : 0;
  r.EventGeoType = layer.GeoType - 50;
  // The project's row action is used only when flagged; a non-blank grid row in the export loop
  // replaces it afterwards.
  if (p.HasRowAction)
    r.RowAction = {p.RowAction.Program, p.RowAction.Prefix, p.RowAction.Field,
                   p.RowAction.Extension};
  r.LabelField = p.LabelField;
  // A layer without a label field is labelled from its table's first field.
  if (Trim(r.LabelField).empty() && layer.HasDbf && layer.Dbf && !layer.Dbf->Fields.empty())
    r.LabelField = std::string(Trim(layer.Dbf->Fields.front().Name()));
  r.LabelFont = p.LabelFont;
  r.Lines = p.Lines;
  return r;
}

// A table name another layer of the package already writes.
bool TableTaken(const std::string& name, const AppletConfig& config) {
  // Only records already pushed are checked, so a layer's table is compared against earlier
  // layers' tables only.
  for (const AppletLayerRecord& l : config.Layers)
    if (EqualsIgnoringAsciiCase(l.TableFile, name)) return true;
  return false;
}

// A folder of its own in `dir` ("" when none can be made): the package is written there whole
// before any of its files replaces one of the last export.
fs::path FreshFolder(const std::string& dir, std::error_code& ec) {
  for (int k = 0; k < 1000; ++k) {
    const fs::path p = fs::path(dir) / (".tervio-export-" + std::to_string(k));
    // create_directory returns false without an error when the name exists, so the loop moves on
    // to the next number; a real error ends the search.
    if (fs::create_directory(p, ec)) return p;
    if (ec) return {};
  }
  // All 1000 names are taken: empty path with `ec` clear.
  return {};
}

// Whether a file lies anywhere under `folder` (empty subfolders do not count).
bool HoldsFiles(const fs::path& folder) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (!it->is_directory()) return true;
  // An unreadable folder counts as holding files, so the caller keeps it rather than deleting old
  // files.
  return static_cast<bool>(ec);  // unreadable: kept
}

// Moves the files written into `staging` to their places in `dir` (the configuration file
// last). A file of the last export waits in `aside` until every new file is in, so a failure
// part-way puts the old package back as it was.
Error MoveIntoPlace(const fs::path& staging, const fs::path& aside, const std::string& dir,
                    const std::string& configName) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(staging, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), staging));
  if (ec) return Error::Fail("cannot read " + staging.string() + ": " + ec.message());
  // The stable partition moves the configuration file to the end and keeps the others in order.
  // The old configuration is therefore replaced only after every data, page and log file is in
  // place.
  std::stable_partition(files.begin(), files.end(),
                        [&](const fs::path& f) { return f.string() != configName; });
  std::vector<fs::path> moved, setAside;
  // Removes the new files moved so far and renames the set-aside old ones back; errors are
  // ignored, and anything not put back stays in `aside`.
  const auto undo = [&](const fs::path& target, const std::string& why) {
    std::error_code ignored;
    for (const fs::path& f : moved) fs::remove(fs::path(dir) / f, ignored);
    for (const fs::path& f : setAside) fs::rename(aside / f, fs::path(dir) / f, ignored);
    return Error::Fail("cannot replace " + target.string() + ": " + why);
  };
  for (const fs::path& f : files) {
    const fs::path target = fs::path(dir) / f;
    // symlink_status makes a link at the target count as present and be moved aside itself, not
    // followed.
    if (fs::exists(fs::symlink_status(target, ec))) {
      // Subfolders are recreated under `aside` so that the relative path can be renamed back
      // unchanged.
      fs::create_directories((aside / f).parent_path(), ec);
      if (!ec) fs::rename(target, aside / f, ec);
      if (ec) return undo(target, ec.message());
      setAside.push_back(f);
    }
    // Staging lies inside `dir`, so this is a rename within one folder tree.
    fs::rename(staging / f, target, ec);
    if (ec) return undo(target, ec.message());
    moved.push_back(f);
  }
  return {};
}

}  // namespace

// Tries the file name, then the layer name, then "layer": "roads.shp" gives "roads.tvo".
std::string DefaultExportName(const TShapeGeo& layer) {
  std::string name = FileNameOf(layer.FileName);
  if (!IsPlainFileName(name)) name = FileNameOf(layer.LayerName);
  if (!IsPlainFileName(name)) name = "layer";
  return BaseName(name) + ".tvo";
}

std::string ResolveExportDir(const std::string& programDir, const std::string& exportDir) {
  std::string dir = std::string(Trim(exportDir));
  // The search restarts at the same place, so a run of backslashes of any length shrinks to one:
  // three become two, then one.
  for (size_t at = dir.find("\\\\"); at != std::string::npos; at = dir.find("\\\\", at))
    dir.erase(at, 1);
  // Checked before NativePath, so ":\" anywhere or a leading "/" marks an absolute folder; any
  // other folder is taken under `programDir`.
  const bool absolute = dir.find(":\\") != std::string::npos || (!dir.empty() && dir[0] == '/');
  if (!absolute) dir = WithTrailingSeparator(programDir) + dir;
  return WithTrailingSeparator(NativePath(dir));
}

std::string DataPathProblem(const std::string& dataPath) {
  if (IsPlainRelativePath(dataPath)) return {};
  return "the data path \"" + dataPath + "\" is not a plain relative path";
}

WebExportResult ExportWebPackage(const LayerList& map, const WebExportSettings& s,
                                 const WebExportProgress& progress) {
  WebExportResult result;
  // Fills the fault fields and returns a copy of `result` with whatever it holds so far.
  const auto fail = [&](WebExportFault fault, const std::string& name, const std::string& why) {
    result.Fault = fault;
    result.Name = name;
    result.Reason = why;
    return result;
  };
  const auto step = [&](const char* caption, const std::string& item) {
    if (progress) progress(caption, item);
  };
  if (map.LayerCount() == 0) return fail(WebExportFault::NoLayers, "", "no layer is loaded");
  for (const auto& layer : map.Layers)
    if (layer->FromText) return fail(WebExportFault::SourceLayer, layer->LayerName, "");
  // A configuration name that is not plain is reported as a write failure.
  if (!IsPlainFileName(s.ConfigName))
    return fail(WebExportFault::WriteFailed, s.ConfigName, "not a plain file name");
  if (const std::string problem = DataPathProblem(s.DataPath); !problem.empty())
    return fail(WebExportFault::DataPath, s.DataPath, problem);

  // A table with every field hidden cannot be written: said before anything is made.
  if (s.SelectedFieldsOnly) {
    for (const auto& layer : map.Layers)
      if (layer->HasDbf && layer->Dbf && layer->Dbf->CountFieldsToWrite(true) == 0)
        return fail(WebExportFault::FieldsHidden, layer->LayerName,
                    "every field of the layer's table is hidden");
  }

  step("ExportApplet:", s.ConfigName);
  const std::string dir = WithTrailingSeparator(NativePath(s.ExportDir));
  std::string dataPath = NativePath(s.DataPath);
  while (!dataPath.empty() && dataPath.back() == '/') dataPath.pop_back();
  const std::string dataDir = dir + dataPath + "/";
  // Folders this export makes go again, when still empty, if it fails.
  std::vector<fs::path> made;
  // For a folder ending in a separator, parent_path is the folder itself. The walk therefore
  // records the folder and each missing ancestor, innermost first, and reverses them onto `made`
  // outermost first.
  for (const std::string& d : {dir, dataDir}) {
    std::error_code ec;
    std::vector<fs::path> missing;  // innermost first
    for (fs::path p = fs::path(d).parent_path(); !p.empty() && !fs::exists(p, ec);
         p = p.parent_path())
      missing.push_back(p);
    made.insert(made.end(), missing.rbegin(), missing.rend());
    fs::create_directories(d, ec);
    // create_directories returns false for a folder that already exists, so existence is checked
    // instead of its result.
    if (!DirectoryExists(d))
      return fail(WebExportFault::Directory, d, ec ? ec.message() : "it is not a folder");
  }
  // The whole package is written into a staging folder first and moved into place only once
  // every file of it is on the disk: a full disk part-way leaves the last package whole,
  // never new data files beside the old configuration file.
  std::error_code stagingError;
  // Both folders lie inside the export folder, so the final moves are renames within the same
  // tree.
  const fs::path staging = FreshFolder(dir, stagingError);
  // `aside` is made only after `staging` succeeds, so an empty `aside` covers both failures.
  const fs::path aside = staging.empty() ? fs::path() : FreshFolder(dir, stagingError);
  // The files set aside are the last export's: they go only once the new one is in place (a
  // failure has put them back, and any it could not stay where they are).
  const auto dropStaging = [&](bool packageReplaced) {
    std::error_code ignored;
    if (!staging.empty()) fs::remove_all(staging, ignored);
    // After a failed move, files the undo could not put back remain in `aside`, so it is kept
    // unless it is empty.
    if (!aside.empty() && (packageReplaced || !HoldsFiles(aside))) fs::remove_all(aside, ignored);
  };
  const auto failWriting = [&](const std::string& name, const std::string& why) {
    // Staging goes first because it lies inside the export folder, which could not count as empty
    // while it is there.
    dropStaging(false);
    // `made` is walked backwards, innermost first, and only empty folders are removed, so a folder
    // holding anything survives.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      std::error_code ec;
      if (fs::is_empty(*it, ec)) fs::remove(*it, ec);
    }
    return fail(WebExportFault::WriteFailed, name, why);
  };
  const std::string stagedDir = WithTrailingSeparator(staging.string());
  const std::string stagedData = stagedDir + dataPath + "/";
  if (aside.empty()) {
    return failWriting(dir, "no staging folder can be created in " + dir + ": " +
                                (stagingError ? stagingError.message() : "all names are taken"));
  }
  // create_directories returns false with no error when nothing needed creating; only a real error
  // fails.
  if (std::error_code ec; !fs::create_directories(stagedData, ec) && ec)
    return failWriting(stagedData, ec.message());

  ProjectSession session;
  session.CodePage = s.CodePage;
  const ProjectFile project = CaptureProject(map, session);
  AppletConfig config;
  config.Captions = s.Captions.empty() ? AppletCaptions("", "") : s.Captions;
  config.Zipped = s.Zip;
  config.ArchiveName = s.Zip ? SiblingName(s.ConfigName, "zip") : std::string();
  config.DataPath = dataPath;
  config.Applet = s.Applet;
  config.FontChange = s.FontChange;
  config.CodePage = s.CodePage;
  if (s.Applet == AppletKind::Event) {
    const std::string line = s.EventSettings.empty() ? DefaultAppletLine() : s.EventSettings;
    // A line such as "^*~A#x" is stored as "x"; a line without the prefix is stored whole.
    config.EventSettings = line.rfind("^*~A#", 0) == 0 ? line.substr(5) : line;
  }

  std::vector<std::string> log = AppletLogHeader(s.Applet);
  result.ConfigPath = dir + s.ConfigName;
  result.PagePath = dir + SiblingName(s.ConfigName, "htm");
  result.LogPath = dir + SiblingName(s.ConfigName, "log");
  if (s.Zip) result.ArchivePath = dir + config.ArchiveName;
  // The log names the final paths in the export folder, not the staging paths.
  log.push_back(kLogIndent + result.ConfigPath);
  log.push_back(kLogIndent + result.PagePath);
  if (s.Zip) log.push_back(kLogIndent + result.ArchivePath);
  const std::string packed = s.Zip ? " included into ZIP archive: " + config.ArchiveName : "";

  std::vector<std::string> taken;
  for (int32_t i = 0; i < map.LayerCount(); ++i) {
    const TShapeGeo& layer = map.Layer(i);
    step("Export Layer:", layer.LayerName);
    const size_t k = static_cast<size_t>(i);
    // The map's ShowLabels value becomes every layer's label placement, limited by RecordOf.
    AppletLayerRecord r = RecordOf(layer, project.Layers[k], map.ShowLabels);
    r.LayerFile = ExportName(layer, k < s.ExportNames.size() ? s.ExportNames[k] : "", taken);
    const bool table = layer.HasDbf && layer.Dbf;
    if (table) {
      // No table name, or one that is not plain, falls back to the export name: "roads.tvo" gives
      // "roads.dbf".
      std::string wanted = k < s.TableNames.size() ? FileNameOf(Trim(s.TableNames[k])) : "";
      if (!IsPlainFileName(wanted)) wanted = r.LayerFile;
      r.TableFile = BaseName(wanted) + ".dbf";
      // A table name an earlier layer already writes falls back to the layer file's base name.
      if (TableTaken(r.TableFile, config)) r.TableFile = BaseName(r.LayerFile) + ".dbf";
    }
    // A grid row replaces the row action only when at least one of its four cells is non-blank;
    // the whole row, blanks included, is then used.
    if (k < s.RowActions.size() &&
        std::any_of(s.RowActions[k].begin(), s.RowActions[k].end(),
                    [](const std::string& a) { return !Trim(a).empty(); }))
      r.RowAction = s.RowActions[k];
    NativeWriteReport report;
    if (Error e = WriteNativeFile(layer, s.SelectedObjectsOnly, stagedData + r.LayerFile,
                                  table ? stagedData + r.TableFile : std::string(),
                                  s.SelectedFieldsOnly, report);
        e.Failed())
      return failWriting(layer.LayerName, e.Reason());
    // Names are relative to the data folder; the zip step later rebuilds their staged paths from
    // them.
    result.DataFiles.push_back(r.LayerFile);
    if (table) result.DataFiles.push_back(r.TableFile);
    log.push_back(kLogIndent + dataPath + "/" + r.LayerFile +
                  (table ? " " + dataPath + "/" + r.TableFile : std::string()) + packed);
    config.Layers.push_back(std::move(r));
  }

  // The picture under the map goes into the data folder with its extent.
  if (project.HasImage && FileExists(NativePath(project.ImageFile))) {
    std::string image = FileNameOf(project.ImageFile);
    if (!IsPlainFileName(image)) image = "image.jpg";
    std::error_code ec;
    fs::copy_file(NativePath(project.ImageFile), stagedData + image,
                  fs::copy_options::overwrite_existing, ec);
    // Any failure after staging began goes through failWriting, which clears the staging folder
    // and the folders made.
    if (ec) return failWriting(project.ImageFile, ec.message());
    config.HasImage = true;
    config.ImageFile = image;
    config.ImgMinX = project.ImgMinX;
    config.ImgMinY = project.ImgMinY;
    config.ImgMaxX = project.ImgMaxX;
    config.ImgMaxY = project.ImgMaxY;
    result.DataFiles.push_back(image);
    log.push_back(kLogIndent + dataPath + "/" + image + packed);
  }
  config.Selection = CurrentSelectionOf(map, s.SelectionName.empty() ? "noName" : s.SelectionName);

  // The configuration file, the page and the log, beside the archive in the staging folder.
  AtomicFile configFile(stagedDir + s.ConfigName),
      pageFile(stagedDir + SiblingName(s.ConfigName, "htm")),
      logFile(stagedDir + SiblingName(s.ConfigName, "log"));
  // Each file is written and finished in turn; the first failure stops the export with that file's
  // target.
  for (const auto& [file, text] :
       {std::pair{&configFile, WriteAppletConfig(config)},
        std::pair{&pageFile, Joined(AppletPageLines(s.Applet, s.ConfigName))},
        std::pair{&logFile, Joined(log)}}) {
    Error e = file->Write(text.data(), text.size());
    if (e.Ok()) e = file->Finish();
    if (e.Failed()) return failWriting(file->Target(), e.Reason());
  }
  if (s.Zip) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& f : result.DataFiles)
      files.emplace_back(dataPath + "/" + f, stagedData + f);
    if (Error e = WriteZipArchive(stagedDir + config.ArchiveName, files); e.Failed())
      return failWriting(result.ArchivePath, e.Reason());
  }
  // The three text files are committed only after the archive exists, and they reach the export
  // folder only through MoveIntoPlace.
  if (Error e = CommitTogether({&configFile, &pageFile, &logFile}); e.Failed())
    return failWriting(result.ConfigPath, e.Reason());
  if (Error e = MoveIntoPlace(staging, aside, dir, s.ConfigName); e.Failed())
    return failWriting(result.ConfigPath, e.Reason());
  // The package replaced the old one, so the old files held aside are deleted too.
  dropStaging(true);
  return result;
}

ProjectFile ProjectOfConfig(const AppletConfig& c, const std::string& dataDir) {
  ProjectFile p;
  const std::string dir = WithTrailingSeparator(NativePath(dataDir));
  p.CodePage = c.CodePage;
  for (const AppletLayerRecord& r : c.Layers) {
    ProjectLayer l;
    l.LineColor = r.LineColor;
    l.FillColor = r.FillColor;
    l.Thick = r.Thick;
    l.Switched = r.Switched;
    l.StyleIndex = r.StyleIndex;
    l.SymbolSize = r.SymbolSize;
    l.LayerFile = dir + r.LayerFile;
    l.Lines = r.Lines;
    l.HasTable = !r.TableFile.empty();
    if (l.HasTable) {
      // The label field is carried over only for layers that have a table.
      l.TableFile = dir + r.TableFile;
      l.LabelField = r.LabelField;
    }
    l.LabelFont = r.LabelFont;
    l.HasRowAction = false;
    // Any non-empty cell sets the flag; unlike export, the cells are not trimmed.
    for (const std::string& a : r.RowAction) l.HasRowAction = l.HasRowAction || !a.empty();
    if (l.HasRowAction)
      l.RowAction = {r.RowAction[0], r.RowAction[1], r.RowAction[2], r.RowAction[3]};
    p.Layers.push_back(std::move(l));
  }
  if (c.HasImage) {
    p.HasImage = true;
    p.ImageFile = dir + c.ImageFile;
    p.ImgMinX = c.ImgMinX;
    p.ImgMinY = c.ImgMinY;
    p.ImgMaxX = c.ImgMaxX;
    p.ImgMaxY = c.ImgMaxY;
  }
  p.CurrentSelection = c.Selection;
  return p;
}

WebImportResult ImportWebPackage(LayerList& map, ProjectSession& session,
                                 const std::string& configPath, const std::string& tempDir,
                                 const ProjectLoadOptions& options, const UnpackLimits& limits) {
  WebImportResult result;
  const auto fail = [&](WebImportFault fault, const std::string& name, const std::string& why) {
    result.Fault = fault;
    result.Name = name;
    result.Reason = why;
    return result;
  };
  // A blank temporary folder is refused before anything is read.
  if (Trim(tempDir).empty()) return fail(WebImportFault::NoTempDir, "", "");
  const std::string temp = WithTrailingSeparator(NativePath(Trim(tempDir)));
  {
    std::error_code ec;
    fs::create_directories(temp, ec);
    if (!DirectoryExists(temp))
      return fail(WebImportFault::NoTempDir, temp, ec ? ec.message() : "it is not a folder");
  }
  std::string text;
  if (Error e = ReadWholeFile(configPath, text, kMaxConfigBytes); e.Failed())
    return fail(WebImportFault::CannotRead, configPath, e.Reason());
  AppletConfigRead read = ReadAppletConfig(text);
  if (!read.Ok) return fail(WebImportFault::NotValid, configPath, read.Reason);
  result.Config = std::move(read.Config);
  const AppletConfig& c = result.Config;

  // For an unzipped package, the data folder lies beside the configuration file.
  std::string dataDir = DirectoryOf(NativePath(configPath)) + NativePath(c.DataPath);
  if (c.Zipped) {
    const std::string archive = DirectoryOf(NativePath(configPath)) + c.ArchiveName;
    if (!FileExists(archive))
      return fail(WebImportFault::CannotRead, archive, "the archive is missing");
    // A package refused for its names or sizes leaves the last unpack in place.
    if (const UnpackResult checked = CheckArchive(archive, limits); !checked.Ok)
      return fail(WebImportFault::Refused, checked.Entry, checked.Reason);
    // The last unpack is replaced only once the new one is complete.
    const UnpackResult unpacked = UnpackArchive(archive, temp, limits);
    // A disk that did not take an entry is reported apart from a refused package.
    if (!unpacked.Ok) {
      return fail(unpacked.WriteFailed ? WebImportFault::WriteFailed : WebImportFault::Refused,
                  unpacked.Entry, unpacked.Reason);
    }
    // The data folder is taken from the unpacked copy under the temporary folder.
    dataDir = temp + NativePath(c.DataPath);
    result.Unpacked = true;
  }

  // Files are taken only from the package's own data folder.
  ProjectLoadOptions own;
  // The layer index is ignored; an existing path is returned in native form, and a missing one
  // yields an empty string.
  own.Resolve = [](int32_t, const std::string& path) {
    return FileExists(NativePath(path)) ? NativePath(path) : std::string();
  };
  // Only ApplySelection is taken from the caller's options, so a resolver of the caller's is never
  // used.
  own.ApplySelection = options.ApplySelection;
  const ProjectLoadResult loaded =
      LoadProjectIntoMap(map, session, ProjectOfConfig(c, dataDir), own);
  if (loaded.Fault == ProjectLoadFault::FileMissing)
    return fail(WebImportFault::FileMissing, FileNameOf(loaded.Name), "");
  if (!loaded.Ok())
    return fail(WebImportFault::LayerFailed, loaded.Name, loaded.LayerError.Reason());
  return result;
}

}  // namespace tervio
