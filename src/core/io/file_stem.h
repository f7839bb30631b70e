// A name shown in the program (a layer's name from an event file, an import or the user) as
// the stem of a file name on disk.
#pragma once

#include <string>
#include <string_view>

namespace tervio {

// The name trimmed and written in UTF-8 (a name that is not valid UTF-8 is read as
// Windows-1250, as the map draws it), with the characters a file name or the project's
// "#"-separated lines cannot hold ("/", "\", "#", ":" and control characters) made "_".
// Empty when the name is blank.
std::string FileStemOfName(std::string_view name);

}  // namespace tervio
