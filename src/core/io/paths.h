// Small file and path helpers of the shell. Paths found in files, settings and on the
// command line may be written the Windows way ("Data\Vector\", "D:\Maps\roads.shp"); they
// are turned into native paths here, and a path with a drive letter never names a file on
// this system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/text.h"

namespace tervio {

// Native form of a path read from a file: every "\" becomes "/".
std::string NativePath(std::string_view path);

// True when the path starts with a drive letter and a colon ("C:", "d:\x").
bool HasDriveLetter(std::string_view path);

// The part after the last "\" or "/" (the whole text when there is none).
std::string FileNameOf(std::string_view path);

// The part up to and including the last "\" or "/" (empty when there is none).
std::string DirectoryOf(std::string_view path);

// Extension of the file name including the dot (".shp"), empty when the name has none.
std::string ExtensionOf(std::string_view path);

// A non-empty directory text with a trailing "/" added when it ends in neither separator.
std::string WithTrailingSeparator(std::string dir);

// A regular file exists at this native path. Paths with a drive letter never exist.
bool FileExists(const std::string& path);
// A directory exists at this native path. Paths with a drive letter never exist.
bool DirectoryExists(const std::string& path);

// Looks for a file called `name` in directory `dir`: the exact name first, then a name
// that differs only in ASCII letter case (files written on Windows often change case).
// Returns the full native path of the file found, or an empty string.
std::string FindFileInDirectory(const std::string& dir, const std::string& name);

// Lower-cased extension of the file name including the dot (".shp").
std::string LowerExtension(std::string_view path);

// Finds the file of another extension beside `path` ("nc.shp" -> "nc.dbf"), accepting any
// letter case of the extension and the extension with or without its dot; empty when none
// exists.
std::string FindSiblingFile(const std::string& path, const std::string& extension);

// The path with its extension replaced by `lower` (".dbf"), in capitals when the path's own
// extension is in capitals: ROADS.SHP goes with ROADS.DBF.
std::string WithExtension(const std::string& path, const char* lower);

// True when a file can be created in the directory (probed by creating and removing one).
bool IsDirectoryWritable(const std::string& dir);

}  // namespace tervio
