// The entries of the project list: where a listed file is found when it was moved, and which
// entries are loaded as projects (the others are opened as documents or programs).
#pragma once

#include <string>
#include <string_view>

namespace tervio {

// Where the file of a project list entry is: the listed path when a file is there, else its
// file name in `projectDir` (the project directory of the settings), then in
// `dataProjectDir` (the program's own project directory); in each directory the exact name
// first, then a name that differs only in letter case. Paths written the Windows way are
// accepted. Returns the absolute native path found, or an empty string.
std::string FindListedFile(const std::string& listedPath, const std::string& projectDir,
                           const std::string& dataProjectDir);

// A project list entry is loaded as a project only for the extensions ".hgf" and ".hge"
// exactly as written (".HGF" is opened as a document).
bool IsListedProject(std::string_view path);

}  // namespace tervio
