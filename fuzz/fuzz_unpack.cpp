// libFuzzer target for unpacking a web package to disk: checking the entries, staging,
// moving into place over the last unpack, link checks and clearing the last unpack.
//
// The input is one setup byte, then an archive; when the marker "=NEXT=" follows, the bytes
// after it are a second archive (else the first is unpacked twice). The setup byte plants
// things in the target folder before the first unpack: files of the user (also in a folder
// the package may use), a folder link and a file link that lead outside, a list of the last
// unpack naming paths outside and through the link, a leftover staging folder, a folder
// where a file of the package would go, and a disk that fills up after some bytes.
//
// What must hold, whatever the archive: nothing outside the target folder ever changes; a
// refused unpack leaves the folder byte for byte as it was; an accepted one holds every
// entry with the bytes the archive check in memory gives, lists exactly what it wrote and
// has removed the files of the last unpack it does not use again; what the user put there
// stays; no staging folder is left; and clearing the last unpack gives back the folder as
// it was before the first unpack. An accepted unpack is packed again and must read back
// the same.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/io/atomic_file.h"
#include "core/zip/zip_package.h"

using namespace tervio;
namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "unpack: %s\n", what.c_str());
  __builtin_trap();
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Everything under `base`, links not followed: relative path -> kind and content (a file's
// bytes, a link's target).
using Snapshot = std::map<std::string, std::string>;
Snapshot Take(const fs::path& base) {
  Snapshot s;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(base, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string rel = fs::relative(p, base).generic_string();
    const fs::file_status st = fs::symlink_status(p);
    if (st.type() == fs::file_type::symlink)
      s[rel] = "link " + fs::read_symlink(p).string();
    else if (st.type() == fs::file_type::directory)
      s[rel] = "folder";
    else
      s[rel] = "file " + ReadBytes(p);
  }
  return s;
}

std::string Describe(const Snapshot& a, const Snapshot& b) {
  for (const auto& [k, v] : a)
    if (!b.count(k))
      return "\"" + k + "\" is gone";
    else if (b.at(k) != v)
      return "\"" + k + "\" changed";
  for (const auto& [k, v] : b)
    if (!a.count(k)) return "\"" + k + "\" appeared";
  return "same";
}

void Expect(const Snapshot& before, const Snapshot& after, const std::string& when) {
  if (before != after) Fault(when + ": " + Describe(before, after));
}

Snapshot Without(Snapshot s, const std::string& name) {
  s.erase(name);
  return s;
}

enum Setup : uint8_t {
  kUserFiles = 1,        // keep.txt and Data/keep.txt
  kFolderLink = 2,       // Data -> ../outside (with kUserFiles, Data/keep.txt is outside)
  kFileLink = 4,         // link.txt -> ../outside/secret.txt
  kHostileList = 8,      // a last-unpack list naming paths outside and through links
  kOldStaging = 16,      // a staging folder left from an unpack that was cut off
  kFolderInTheWay = 32,  // a folder named b.txt
  kDiskFills = 64,       // the disk fills after a number of bytes taken from the archive
};

void Plant(const fs::path& target, const fs::path& outside, uint8_t setup) {
  fs::create_directories(target);
  fs::create_directories(outside);
  WriteBytes(outside / "secret.txt", "secret");
  if (setup & kFolderLink) fs::create_directory_symlink("../outside", target / "Data");
  if (setup & kUserFiles) {
    WriteBytes(target / "keep.txt", "the user's");
    if (!(setup & kFolderLink)) fs::create_directories(target / "Data");
    WriteBytes(target / "Data/keep.txt", "the user's too");
  }
  if (setup & kFileLink) fs::create_symlink("../outside/secret.txt", target / "link.txt");
  if (setup & kHostileList)
    WriteBytes(target / kUnpackListName,
               "../outside/secret.txt\nData/secret.txt\n/etc/hostname\nlink.txt/x\ngone.txt\n"
               "sub/\n");
  if (setup & kOldStaging) {
    fs::create_directories(target / ".tervio-staging-0");
    WriteBytes(target / ".tervio-staging-0/old.txt", "left over");
  }
  if (setup & kFolderInTheWay) fs::create_directories(target / "b.txt");
}

// The entries of an archive as the check in memory reads them: path -> bytes.
struct Contents {
  UnpackResult Check;
  std::map<std::string, std::string> Files;
};

Contents Read(std::span<const uint8_t> bytes, const UnpackLimits& limits) {
  Contents c;
  c.Check =
      CheckArchiveBytes(bytes, limits, [&](const std::string& name, std::span<const uint8_t> d) {
        c.Files[name] = std::string(d.begin(), d.end());
      });
  if (!c.Check.Ok && c.Check.Reason.empty()) Fault("an archive refused without a reason");
  return c;
}

struct Unpack {
  fs::path Root, Target, Outside;
  UnpackLimits Limits;
  std::set<std::string> LastFiles;  // the files the last accepted unpack wrote

  // Unpacks `bytes` and checks the outcome; true when accepted.
  bool Run(std::span<const uint8_t> bytes, long long diskRoom, const std::string& name) {
    const fs::path archive = Root / (name + ".zip");
    WriteBytes(archive,
               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const Contents expected = Read(bytes, Limits);
    const UnpackResult checked = CheckArchive(archive.string(), Limits);
    if (!checked.Ok && expected.Check.Ok)
      Fault(name + ": the check of the file refuses what memory accepts");

    const Snapshot before = Take(Target), outsideBefore = Take(Outside);
    if (diskRoom >= 0) AtomicFile::FailWritesAfterForTesting(diskRoom);
    const UnpackResult r = UnpackArchive(archive.string(), Target.string(), Limits);
    AtomicFile::FailWritesAfterForTesting(-1);
    fs::remove(archive);
    Expect(outsideBefore, Take(Outside), name + ", outside the target");
    const Snapshot after = Take(Target);
    if (!r.Ok) {
      if (r.Reason.empty()) Fault(name + ": refused without a reason");
      Expect(before, after, name + ", refused (" + r.Reason + ")");
      return false;
    }
    if (!expected.Check.Ok)
      Fault(name + ": unpacked what the check in memory refuses: " + expected.Check.Reason);
    // Every file, with its bytes; the list names what was written.
    std::set<std::string> files;
    std::string list;
    for (const std::string& w : r.Written) {
      list += w + "\n";
      if (w.empty() || w.back() != '/') files.insert(w);
    }
    std::set<std::string> expectedFiles;
    for (const auto& [path, data] : expected.Files) {
      expectedFiles.insert(path);
      const auto it = after.find(path);
      if (it == after.end() || it->second != "file " + data)
        Fault(name + ": \"" + path + "\" is not as packed");
    }
    if (files != expectedFiles) Fault(name + ": the written files are not the archive's");
    // The folders it lists (its folder entries and the folders of its files) are there.
    for (const std::string& w : r.Written) {
      if (w.empty() || w.back() != '/') continue;
      const auto it = after.find(w.substr(0, w.size() - 1));
      if (it == after.end() || it->second != "folder")
        Fault(name + ": the folder \"" + w + "\" is missing");
    }
    const auto listed = after.find(kUnpackListName);
    if (listed == after.end() || listed->second != "file " + list)
      Fault(name + ": the list is not what was written");
    // The files of the last unpack that this one does not use again are gone; anything else
    // that was there stays.
    for (const auto& [path, what] : before) {
      if (path == kUnpackListName || files.count(path)) continue;
      const bool lastOwn = LastFiles.count(path) > 0;
      if (lastOwn && after.count(path) && what.rfind("file ", 0) == 0)
        Fault(name + ": \"" + path + "\" of the last unpack stays");
      if (!lastOwn && what != "folder" && (!after.count(path) || after.at(path) != what))
        Fault(name + ": \"" + path + "\" that the package did not write changed");
    }
    for (const auto& [path, what] : after)
      if (path.rfind(".tervio-staging-", 0) == 0 && !before.count(path))
        Fault(name + ": a staging folder is left: " + path);
    LastFiles = files;
    Repack(files, name);
    return true;
  }

  // The unpacked files packed again read back as they were.
  void Repack(const std::set<std::string>& files, const std::string& name) {
    if (files.empty()) return;  // an export always packs files; an empty archive is no file
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& f : files) entries.emplace_back(f, (Target / f).string());
    const fs::path again = Root / (name + "-again.zip");
    if (Error e = WriteZipArchive(again.string(), entries); e.Failed())
      Fault(name + ": cannot pack again: " + e.Reason());
    const std::string bytes = ReadBytes(again);
    fs::remove(again);
    const Contents back =
        Read(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), Limits);
    if (!back.Check.Ok) Fault(name + ": packed again, refused: " + back.Check.Reason);
    for (const auto& [path, data] : back.Files)
      if (ReadBytes(Target / path) != data) Fault(name + ": \"" + path + "\" packed again differs");
    if (back.Files.size() != files.size()) Fault(name + ": packed again with other entries");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t setup = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t marker = rest.find("=NEXT=");
  const std::string_view first = rest.substr(0, marker);
  const std::string_view second =
      marker == std::string_view::npos ? first : rest.substr(marker + 6);
  const auto span = [](std::string_view s) {
    return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };

  static const fs::path root =
      fs::temp_directory_path() / ("tervio_fuzz_unpack_" + std::to_string(getpid()));
  std::error_code ec;
  fs::remove_all(root, ec);
  Unpack u;
  u.Root = root;
  u.Target = root / "target";
  u.Outside = root / "outside";
  u.Limits.MaxEntryBytes = 1u << 20;
  u.Limits.MaxTotalBytes = 4u << 20;
  u.Limits.MaxEntries = 200;
  Plant(u.Target, u.Outside, setup);
  const Snapshot planted = Take(u.Target);

  // A full disk hits the first unpack, after as many bytes as the archive's size tells.
  const long long room = (setup & kDiskFills) ? static_cast<long long>(first.size() % 97) * 7 : -1;
  u.Run(span(first), room, "first");
  u.Run(span(second), -1, "second");

  // Clearing leaves what was there before the first unpack (a planted list goes with it).
  const Error cleared = ClearLastUnpack(u.Target.string());
  if (cleared.Failed()) Fault("clearing failed: " + cleared.Reason());
  Expect(Without(planted, kUnpackListName), Take(u.Target), "cleared");
  fs::remove_all(root, ec);
  return 0;
}
