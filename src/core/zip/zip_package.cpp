#include "core/zip/zip_package.h"

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "core/base/text.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"

namespace tervio {

namespace fs = std::filesystem;

namespace {

constexpr char kStagingPrefix[] = ".tervio-staging-";

// One entry as it will be unpacked.
struct EntryPlan {
  zip_uint64_t Index = 0;
  std::string Name;  // as stored in the archive
  std::string Path;  // relative, "/" separated, no "." parts
  bool Folder = false;
  zip_uint64_t Size = 0;
};

struct ZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

UnpackResult Refuse(const std::string& entry, const std::string& why) {
  UnpackResult r;
  r.Entry = entry;
  r.Reason = entry.empty() ? why : "The package entry \"" + entry + "\" is refused: " + why;
  return r;
}

// An entry the disk did not take (full, read-only, no permission): nothing about the package
// is wrong, so it is not called refused.
UnpackResult NotWritten(const std::string& entry, const std::string& why) {
  UnpackResult r;
  r.Entry = entry;
  r.WriteFailed = true;
  r.Reason = entry.empty() ? why : "The package entry \"" + entry + "\" cannot be written: " + why;
  return r;
}

// The entry's path relative to the target, or a reason why it may not be unpacked.
std::string NormalizedPath(const std::string& name, std::string& path, bool& folder) {
  if (name.empty()) return "it has no name";
  if (name[0] == '/' || name[0] == '\\') return "its path is absolute";
  if (name.size() >= 2 && name[1] == ':') return "its path names a drive";
  for (unsigned char c : name)
    if (c < 0x20) return "its name holds a control character";
  folder = name.back() == '/' || name.back() == '\\';
  path.clear();
  size_t start = 0;
  while (start < name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part == "..") return "its path holds \"..\"";
    if (!part.empty() && part != ".") path += (path.empty() ? "" : "/") + part;
    start = end + 1;
  }
  if (path.empty()) return "it has no name";
  const std::string top = path.substr(0, path.find('/'));
  if (top == kUnpackListName || top.rfind(kStagingPrefix, 0) == 0)
    return "its name is reserved for the unpacking itself";
  return {};
}

// Checks every entry of the archive before anything is written.
UnpackResult Plan(zip_t* zip, const UnpackLimits& limits, std::vector<EntryPlan>& plan) {
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0) return Refuse("", "The package cannot be read.");
  if (static_cast<uint64_t>(count) > limits.MaxEntries)
    return Refuse("", "The package holds " + std::to_string(count) + " entries, more than " +
                          std::to_string(limits.MaxEntries) + ".");
  uint64_t total = 0;
  std::set<std::string> seen;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !st.name)
      return Refuse("", "The package entry " + std::to_string(i + 1) + " cannot be read.");
    EntryPlan e;
    e.Index = i;
    e.Name = st.name;
    if (const std::string why = NormalizedPath(e.Name, e.Path, e.Folder); !why.empty())
      return Refuse(e.Name, why);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, i, 0, &opsys, &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
      const unsigned type = (attributes >> 16) & S_IFMT;
      if (type == S_IFLNK) return Refuse(e.Name, "it is a symbolic link");
      if (type != 0 && type != S_IFREG && type != S_IFDIR)
        return Refuse(e.Name, "it is not a plain file");
      if (type == S_IFDIR) e.Folder = true;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      return Refuse(e.Name, "it is encrypted");
    if (!e.Folder) {
      if (!(st.valid & ZIP_STAT_SIZE)) return Refuse(e.Name, "its size is not declared");
      e.Size = st.size;
      if (e.Size > limits.MaxEntryBytes)
        return Refuse(e.Name, "it would unpack to " + std::to_string(e.Size) +
                                  " bytes, more than the limit of " +
                                  std::to_string(limits.MaxEntryBytes));
      // A packed size of 0 for a large entry is an infinite ratio.
      const uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
      if (e.Size > limits.RatioFloorBytes &&
          e.Size / std::max<uint64_t>(packed, 1) >= limits.MaxRatio)
        return Refuse(e.Name, "it would unpack to " + std::to_string(e.Size) + " bytes from " +
                                  std::to_string(packed) + ", more than " +
                                  std::to_string(limits.MaxRatio) + " times its packed size");
      total += e.Size;
      if (total > limits.MaxTotalBytes)
        return Refuse(e.Name, "the package would unpack to more than " +
                                  std::to_string(limits.MaxTotalBytes) + " bytes");
    }
    if (!seen.insert(e.Path).second) return Refuse(e.Name, "the package holds it twice");
    plan.push_back(std::move(e));
  }
  // A file may not also be a folder of another entry.
  for (const EntryPlan& e : plan) {
    for (size_t slash = e.Path.find('/'); slash != std::string::npos;
         slash = e.Path.find('/', slash + 1)) {
      const auto it = std::find_if(plan.begin(), plan.end(), [&](const EntryPlan& o) {
        return !o.Folder && o.Path == e.Path.substr(0, slash);
      });
      if (it != plan.end()) return Refuse(e.Name, "a file of the package stands in its path");
    }
  }
  UnpackResult ok;
  ok.Ok = true;
  return ok;
}

// Reads one entry to its end, handing the bytes on; refuses an entry that gives more or
// fewer bytes than it declared, or whose data is damaged.
UnpackResult ReadEntry(zip_t* zip, const EntryPlan& e,
                       const std::function<bool(const uint8_t*, size_t)>& put) {
  zip_file_t* file = zip_fopen_index(zip, e.Index, 0);
  if (!file) return Refuse(e.Name, std::string("it cannot be opened: ") + zip_strerror(zip));
  std::vector<uint8_t> buffer(1 << 16);
  uint64_t got = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) {
      const std::string why = zip_file_strerror(file);
      zip_fclose(file);
      return Refuse(e.Name, "it is damaged (" + why + ")");
    }
    if (n == 0) break;
    got += static_cast<uint64_t>(n);
    if (got > e.Size) {
      zip_fclose(file);
      return Refuse(e.Name,
                    "it is larger than its declared size of " + std::to_string(e.Size) + " bytes");
    }
    if (!put(buffer.data(), static_cast<size_t>(n))) {
      zip_fclose(file);
      return Refuse(e.Name, "it cannot be written");
    }
  }
  zip_fclose(file);
  if (got != e.Size) return Refuse(e.Name, "it is shorter than its declared size");
  UnpackResult ok;
  ok.Ok = true;
  return ok;
}

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// True when `path` (under `base`) passes no link, and no existing part of it leads outside.
bool StaysInside(const fs::path& base, const std::string& relative) {
  std::error_code ec;
  fs::path at = base;
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    at /= relative.substr(start, end - start);
    const fs::file_status st = fs::symlink_status(at, ec);
    if (ec || st.type() == fs::file_type::not_found) return true;  // nothing further exists
    if (st.type() == fs::file_type::symlink) return false;
    start = end + 1;
  }
  return true;
}

// The folder part of a relative "/" separated path; empty for a name at the top.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void RemoveQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// The files and folders the last unpack into `base` wrote, as its list names them; only
// names an unpack could have written count, anything else in the list is ignored.
struct LastUnpack {
  bool Listed = false;  // a list was found
  std::set<std::string> Files, Folders;
};

Error ReadLastUnpack(const fs::path& base, LastUnpack& last) {
  std::error_code ec;
  const fs::path listPath = base / kUnpackListName;
  if (!fs::exists(fs::symlink_status(listPath, ec))) return {};
  std::string list;
  if (Error e = ReadWholeFile(listPath.string(), list, 16u << 20); e.Failed())
    return Error::Fail("Could not delete " + listPath.string());
  last.Listed = true;
  for (const std::string_view line : SplitLines(list)) {
    std::string path;
    bool folder = false;
    if (NormalizedPath(std::string(line), path, folder).empty())
      (folder ? last.Folders : last.Files).insert(path);
  }
  return {};
}

// Deletes the listed files of the last unpack but those in `keep`, and then the listed
// folders that are left empty and not in `keep`, deepest first. Names of files that could not be
// deleted go to `stuck` (the first one also fails the call).
Error RemoveLastUnpack(const fs::path& base, const LastUnpack& last,
                       const std::set<std::string>& keep, std::vector<std::string>* stuck) {
  std::error_code ec;
  Error result;
  for (const std::string& f : last.Files) {
    // A folder on the way that became a link since is not followed.
    if (keep.count(f) || !StaysInside(base, FolderOf(f))) continue;
    const fs::path p = base / f;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (st.type() == fs::file_type::not_found || st.type() == fs::file_type::directory) continue;
    if (!fs::remove(p, ec) || ec) {
      if (stuck) stuck->push_back(f);
      if (result.Ok()) result = Error::Fail("Could not delete " + p.string());
    }
  }
  std::vector<std::string> folders(last.Folders.begin(), last.Folders.end());
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& f : folders) {
    const fs::path p = base / f;
    if (keep.count(f)) continue;  // a folder the new unpack uses, maybe empty
    if (StaysInside(base, f) && fs::is_directory(fs::symlink_status(p, ec)) && fs::is_empty(p, ec))
      RemoveQuietly(p);
  }
  return result;
}

}  // namespace

Error WriteZipArchive(const std::string& archive,
                      const std::vector<std::pair<std::string, std::string>>& files) {
  int code = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) return Error::Fail("cannot create the archive " + archive + ": " + ZipErrorText(code));
  for (const auto& [name, path] : files) {
    zip_source_t* source = zip_source_file(zip, path.c_str(), 0, -1);
    if (!source ||
        zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      const std::string why = zip_strerror(zip);
      if (source) zip_source_free(source);
      zip_discard(zip);
      return Error::Fail("cannot add " + path + " to the archive " + archive + ": " + why);
    }
  }
  // The archive is written to a temporary file and renamed over the old one on close.
  if (zip_close(zip) != 0) {
    const std::string why = zip_strerror(zip);
    zip_discard(zip);
    return Error::Fail("cannot write the archive " + archive + ": " + why);
  }
  return {};
}

UnpackResult CheckArchive(const std::string& archive, const UnpackLimits& limits) {
  int code = 0;
  ZipPtr zip(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!zip)
    return Refuse("", "The package " + archive + " cannot be opened: " + ZipErrorText(code));
  std::vector<EntryPlan> plan;
  return Plan(zip.get(), limits, plan);
}

UnpackResult UnpackArchive(const std::string& archive, const std::string& target,
                           const UnpackLimits& limits) {
  int code = 0;
  ZipPtr zip(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!zip)
    return Refuse("", "The package " + archive + " cannot be opened: " + ZipErrorText(code));
  std::vector<EntryPlan> plan;
  if (UnpackResult r = Plan(zip.get(), limits, plan); !r.Ok) return r;

  std::error_code ec;
  const fs::path base = fs::canonical(target, ec);
  if (ec || !fs::is_directory(base)) return Refuse("", "The folder " + target + " does not exist.");
  // Files of the last unpack may be replaced; anything else that lies there may not.
  LastUnpack last;
  if (Error e = ReadLastUnpack(base, last); e.Failed()) return Refuse("", e.Reason());
  for (const EntryPlan& e : plan) {
    if (!StaysInside(base, e.Path))
      return Refuse(e.Name, "it would land outside the target folder");
    const fs::file_status st = fs::symlink_status(base / e.Path, ec);
    if (!e.Folder && st.type() != fs::file_type::not_found &&
        !(st.type() == fs::file_type::regular && last.Files.count(e.Path)))
      return Refuse(e.Name, "it would replace a file the package did not write");
    if (e.Folder && st.type() != fs::file_type::not_found && st.type() != fs::file_type::directory)
      return Refuse(e.Name, "a file stands where its folder would be");
  }

  // Unpacked into a fresh staging folder first: a refused entry or a full disk leaves the
  // folder as it was, the last unpack included.
  // A second one takes the files of the last unpack that the new one replaces, until all new
  // files are in. Their names are reserved: no entry can land in them.
  const auto freshFolder = [&] {
    for (int k = 0; k < 1000; ++k) {
      const fs::path p = base / (kStagingPrefix + std::to_string(k));
      if (fs::create_directory(p, ec) && !ec) return p;
    }
    return fs::path();
  };
  const fs::path staging = freshFolder();
  const fs::path replaced = staging.empty() ? fs::path() : freshFolder();
  const auto dropStaging = [&] {
    std::error_code ignored;
    for (const fs::path& p : {staging, replaced})
      if (!p.empty()) fs::remove_all(p, ignored);
  };
  if (replaced.empty()) {
    dropStaging();
    return NotWritten("", "No staging folder can be created in " + target + ".");
  }
  for (const EntryPlan& e : plan) {
    if (e.Folder) continue;
    const fs::path out = staging / e.Path;
    fs::create_directories(out.parent_path(), ec);
    if (ec) {
      dropStaging();
      return NotWritten(e.Name,
                        "cannot create " + out.parent_path().string() + ": " + ec.message());
    }
    AtomicFile file(out.string());
    Error written;
    UnpackResult r = ReadEntry(zip.get(), e, [&](const uint8_t* p, size_t n) {
      written = file.Append(p, n);
      return written.Ok();
    });
    if (r.Ok && written.Ok()) written = file.Commit();
    if (written.Failed()) r = NotWritten(e.Name, written.Reason());
    if (!r.Ok) {
      dropStaging();
      return r;
    }
  }

  // The list of the new unpack, written out before anything moves: files, the folders this
  // unpack made and those of the last one it goes on using.
  UnpackResult result;
  std::set<std::string> folders, keep;
  for (const EntryPlan& e : plan) {
    const std::string folder = e.Folder ? e.Path : FolderOf(e.Path);
    for (size_t end = 0; end != std::string::npos && !folder.empty();) {
      end = folder.find('/', end + 1);
      folders.insert(folder.substr(0, end));
    }
    if (!e.Folder) keep.insert(e.Path);
  }
  keep.insert(folders.begin(), folders.end());  // its folders stay, empty or not
  std::vector<fs::path> made;
  for (const std::string& f : folders) {  // a set: parents come before their subfolders
    const fs::path at = base / f;
    std::error_code e2;
    if (fs::create_directory(at, e2)) {
      made.push_back(at);
      result.Written.push_back(f + "/");
    } else if (e2 || !fs::is_directory(fs::symlink_status(at, e2))) {
      for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveQuietly(*it);
      dropStaging();
      return NotWritten(
          f, "cannot create " + at.string() + (e2 ? ": " + e2.message() : ": a file stands there"));
    } else if (last.Folders.count(f)) {
      result.Written.push_back(f + "/");
    }
  }
  for (const EntryPlan& e : plan)
    if (!e.Folder) result.Written.push_back(e.Path);
  const auto listText = [](const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& w : names) list += w + "\n";
    return list;
  };
  std::optional<AtomicFile> listFile;
  const auto prepareList = [&](const std::vector<std::string>& names) {
    listFile.emplace((base / kUnpackListName).string());
    const std::string list = listText(names);
    Error e = listFile->Write(list.data(), list.size());
    return e.Ok() ? listFile->Finish() : e;
  };
  {
    const Error e = prepareList(result.Written);
    if (e.Failed()) {
      for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveQuietly(*it);
      dropStaging();
      return NotWritten("", "The list of unpacked files cannot be written: " + e.Reason());
    }
  }

  // Everything came out whole: into place. A file of the last unpack that is replaced waits
  // aside until all new files are in, so a failure puts it back.
  std::vector<std::string> moved, setAside;
  const auto undo = [&](const EntryPlan& e, const std::string& why) {
    std::error_code ignored;
    for (const std::string& p : moved) RemoveQuietly(base / p);
    for (const std::string& p : setAside) fs::rename(replaced / p, base / p, ignored);
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveQuietly(*it);
    dropStaging();
    return NotWritten(e.Name, why);
  };
  for (const EntryPlan& e : plan) {
    if (e.Folder) continue;
    if (fs::exists(fs::symlink_status(base / e.Path, ec))) {
      fs::create_directories((replaced / e.Path).parent_path(), ec);
      if (!ec) fs::rename(base / e.Path, replaced / e.Path, ec);
      if (ec) return undo(e, "the file of the last unpack cannot be replaced: " + ec.message());
      setAside.push_back(e.Path);
    }
    fs::rename(staging / e.Path, base / e.Path, ec);
    if (ec) return undo(e, "it cannot be moved into " + target + ": " + ec.message());
    moved.push_back(e.Path);
  }
  dropStaging();

  // The rest of the last unpack goes; a file that cannot be deleted stays listed so the next
  // unpack tries again.
  std::vector<std::string> stuck;
  (void)RemoveLastUnpack(base, last, keep, &stuck);  // what stays is listed below
  if (!stuck.empty()) {
    std::vector<std::string> listed = result.Written;
    listed.insert(listed.end(), stuck.begin(), stuck.end());
    (void)prepareList(listed);
  }
  if (Error e = listFile->Commit(); e.Failed())
    return NotWritten("", "The list of unpacked files cannot be written: " + e.Reason());
  result.Ok = true;
  return result;
}

UnpackResult CheckArchiveBytes(
    std::span<const uint8_t> bytes, const UnpackLimits& limits,
    const std::function<void(const std::string&, std::span<const uint8_t>)>& sink) {
  // libzip takes no bytes in memory for an empty archive, but an empty file for none at all:
  // the unpacking refuses an empty package file, so the check refuses no bytes the same way.
  if (bytes.empty())
    return Refuse("", "The package cannot be opened: " + ZipErrorText(ZIP_ER_NOZIP));
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return Refuse("", "The package cannot be read.");
  }
  ZipPtr zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!zip) {
    zip_source_free(source);
    const std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    return Refuse("", "The package cannot be opened: " + why);
  }
  zip_error_fini(&error);
  std::vector<EntryPlan> plan;
  if (UnpackResult r = Plan(zip.get(), limits, plan); !r.Ok) return r;
  UnpackResult result;
  for (const EntryPlan& e : plan) {
    if (e.Folder) continue;
    std::vector<uint8_t> data;
    UnpackResult r = ReadEntry(zip.get(), e, [&](const uint8_t* p, size_t n) {
      if (sink) data.insert(data.end(), p, p + n);
      return true;
    });
    if (!r.Ok) return r;
    if (sink) sink(e.Path, data);
    result.Written.push_back(e.Path);
  }
  result.Ok = true;
  return result;
}

Error ClearLastUnpack(const std::string& target) {
  std::error_code ec;
  const fs::path base = fs::canonical(target, ec);
  if (ec) return {};
  LastUnpack last;
  if (Error e = ReadLastUnpack(base, last); e.Failed() || !last.Listed) return e;
  if (Error e = RemoveLastUnpack(base, last, {}, nullptr); e.Failed()) return e;
  const fs::path listPath = base / kUnpackListName;
  if (!fs::remove(listPath, ec) || ec) return Error::Fail("Could not delete " + listPath.string());
  return {};
}

}  // namespace tervio
