/*
 * Parsing helpers treat "\" and "/" alike as separators, so mixed Windows and native paths split
 * the same way. The existence checks turn drive-letter paths away before touching the file system.
 * They use the error_code overloads, so a failing query reads as false instead of throwing.
 * Lookups try the exact name first, then scan the directory for a name equal up to ASCII case.
 */
#include "core/io/paths.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tervio {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::size_t LastSeparator(std::string_view path) {
  return path.find_last_of("\\/");
}

}  // namespace

std::string NativePath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool HasDriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char c = path[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Example: "D:\Maps\roads.shp" gives "roads.shp"; a path ending in a separator gives an empty
// name.
std::string FileNameOf(std::string_view path) {
  const std::size_t p = LastSeparator(path);
  return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// The separator is kept, so DirectoryOf(p) + FileNameOf(p) rebuilds p.
std::string DirectoryOf(std::string_view path) {
  const std::size_t p = LastSeparator(path);
  return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

// The dot is sought only in the file name: "a.d/file" has none, and "x.tar.gz" gives ".gz".
std::string ExtensionOf(std::string_view path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string WithTrailingSeparator(std::string dir) {
  if (!dir.empty() && !IsSeparator(dir.back())) dir += '/';
  return dir;
}

bool FileExists(const std::string& path) {
  if (path.empty() || HasDriveLetter(path)) return false;
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
  if (path.empty() || HasDriveLetter(path)) return false;
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string FindFileInDirectory(const std::string& dir, const std::string& name) {
  if (dir.empty() || name.empty() || !DirectoryExists(dir)) return {};
  const std::string base = WithTrailingSeparator(dir);
  if (FileExists(base + name)) return base + name;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  // Pick the smallest matching name so the choice does not depend on directory order.
  std::string best;
  // A failing step ends the scan but keeps the best match found so far; entries that are not
  // regular files are skipped by FileExists.
  for (; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (EqualsIgnoringAsciiCase(entry, name) && FileExists(base + entry) &&
        (best.empty() || entry < best)) {
      best = entry;
    }
  }
  return best.empty() ? std::string() : base + best;
}

std::string LowerExtension(std::string_view path) {
  return AsciiLower(ExtensionOf(path));
}

std::string FindSiblingFile(const std::string& path, const std::string& extension) {
  // Adds the dot when it is missing: "dbf" becomes ".dbf".
  const std::string ext = !extension.empty() && extension[0] != '.' ? "." + extension : extension;
  fs::path p(path);
  fs::path exact = p;
  exact.replace_extension(ext);
  std::error_code ec;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  // Files copied from other systems often carry upper-case extensions.
  const std::string stem = p.stem().string();
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  // The stem must match exactly and only the extension ignores case; the first match in directory
  // order wins.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& q = it->path();
    if (q.stem().string() == stem && EqualsIgnoringAsciiCase(q.extension().string(), ext) &&
        fs::is_regular_file(q, ec)) {
      return q.string();
    }
  }
  return {};
}

bool IsDirectoryWritable(const std::string& dir) {
  if (!DirectoryExists(dir)) return false;
  std::string probe = WithTrailingSeparator(dir) + ".tervio-probe-XXXXXX";
  std::vector<char> buf(probe.begin(), probe.end());
  buf.push_back('\0');
  // mkstemp needs a writable, NUL-ended name ending in XXXXXX and creates a new file under a
  // unique name, so no existing file is touched; the file is removed at once.
  const int fd = ::mkstemp(buf.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(buf.data());
  return true;
}

std::string WithExtension(const std::string& path, const char* lower) {
  std::filesystem::path p(path);
  const std::string ext = p.extension().string();
  // Keep the letter case of the given extension: ROADS.SHP goes with ROADS.DBF.
  const bool upper = !ext.empty() && std::all_of(ext.begin() + 1, ext.end(), [](char c) {
    return !std::islower(static_cast<unsigned char>(c));
  });
  std::string e = lower;
  if (upper) std::transform(e.begin(), e.end(), e.begin(), [](char c) { return std::toupper(c); });
  return p.replace_extension(e).string();
}

}  // namespace tervio
