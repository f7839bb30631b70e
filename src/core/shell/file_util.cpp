/*
 * Path and file helpers that accept both "\" and "/" as separators. They cover splitting paths,
 * converting backslashes, ASCII-only case folding, existence checks, case-insensitive lookup in a
 * directory, a writability probe and a size-bounded whole-file read. A path starting with a drive
 * letter is treated as never existing: FileExists and DirectoryExists reject it before touching
 * the file system.
 */
#include "core/shell/file_util.h"

#include <unistd.h>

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

// Only backslashes change and a drive prefix stays, so "C:\a\b" becomes "C:/a/b".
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

std::string FileNameOf(std::string_view path) {
  const std::size_t p = LastSeparator(path);
  return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// The result keeps the trailing separator ("a\b.txt" gives "a\") and is empty for a bare name.
std::string DirectoryOf(std::string_view path) {
  const std::size_t p = LastSeparator(path);
  return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

// Looks only at the file name, so "d.v/file" has no extension. The dot is kept and only the last
// one counts: "x.tar.gz" gives ".gz".
std::string ExtensionOf(std::string_view path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string WithTrailingSeparator(std::string dir) {
  if (!dir.empty() && !IsSeparator(dir.back())) dir += '/';
  return dir;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Every byte up to the blank is trimmed, control characters included; the unsigned cast keeps
// UTF-8 bytes above 127 from counting as blank.
std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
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

// An exact name wins. Otherwise the directory is scanned for case-insensitive matches that are
// regular files, and the bytewise smallest is taken, so "A.shp" beats "a.SHP". A scan error ends
// the search with whatever was found so far.
std::string FindFileInDirectory(const std::string& dir, const std::string& name) {
  if (dir.empty() || name.empty() || !DirectoryExists(dir)) return {};
  const std::string base = WithTrailingSeparator(dir);
  if (FileExists(base + name)) return base + name;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  // Pick the smallest matching name so the choice does not depend on directory order.
  std::string best;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (EqualsIgnoringAsciiCase(entry, name) && FileExists(base + entry) &&
        (best.empty() || entry < best)) {
      best = entry;
    }
  }
  return best.empty() ? std::string() : base + best;
}

bool IsDirectoryWritable(const std::string& dir) {
  if (!DirectoryExists(dir)) return false;
  // mkstemp replaces the six X's in a writable, NUL-terminated buffer and creates the file.
  // Success proves the directory accepts new files, and the probe is removed at once.
  std::string probe = WithTrailingSeparator(dir) + ".tervio-probe-XXXXXX";
  std::vector<char> buf(probe.begin(), probe.end());
  buf.push_back('\0');
  const int fd = ::mkstemp(buf.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(buf.data());
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error,
                   std::size_t maxBytes) {
  bytes.clear();
  if (!FileExists(path)) {
    if (error) *error = "File not found: \"" + path + "\"";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "Cannot read \"" + path + "\"";
    return false;
  }
  // The size comes from seeking to the end. A negative position or one above maxBytes fails before
  // any memory is reserved, and an empty file succeeds with empty bytes.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) {
    if (error) *error = "File too large: \"" + path + "\"";
    return false;
  }
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(bytes.data(), size)) {
    bytes.clear();
    if (error) *error = "Cannot read \"" + path + "\"";
    return false;
  }
  return true;
}

}  // namespace tervio
