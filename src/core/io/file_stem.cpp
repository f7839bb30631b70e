/*
 * Trims, re-encodes as UTF-8, then turns separators, "#", ":" and control bytes into "_";
 * multi-byte characters pass untouched.
 */
#include "core/io/file_stem.h"

#include "core/base/text.h"
#include "core/text/encoding.h"

namespace tervio {

std::string FileStemOfName(std::string_view name) {
  std::string stem = ToUtf8(DecodeCanvasText(Trim(name)));
  for (char& c : stem)
    if (c == '/' || c == '\\' || c == '#' || c == ':' || static_cast<unsigned char>(c) < 32 ||
        c == 127)
      c = '_';
  return stem;
}

}  // namespace tervio
