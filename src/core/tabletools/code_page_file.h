// Conversion of whole text and dBase files between the Czech code-page rows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/base/error.h"

namespace tervio {

// Told the bytes done and the file's size while a file is converted; returning false stops
// the conversion (the target is left as it was).
using ConvertProgress = std::function<bool(uint64_t done, uint64_t total)>;

// True when the file name's extension, in any letter case, is ".dbf".
bool IsDbaseFileName(const std::string& path);

// Converts the file `source` from code-page row `fromRow` to row `toRow` into `dest`,
// which may name the source itself. When fromRow is the default row the file is copied
// unchanged.
//
// A dBase file keeps its header unchanged: the file header, the field descriptors, the
// terminator and the byte after it (or the whole header its length field announces, when
// longer). In its records the bytes of binary fields (integer, currency, date-time,
// double, autoincrement, memo and picture block numbers) stay as they are, since they
// are numbers and not text; every other byte is converted.
//
// A converted dBase file gets a ".cpg" naming the target row's encoding (rows 1, 2 and 10
// "1250", row 3 "88592", row 4 "852"), put in place together with it; a file copied
// unchanged gets the source's ".cpg"; for the other rows an old ".cpg" beside `dest` is
// removed, as it no longer names the file's encoding. A source whose ".cpg" says UTF-8 is
// refused (converting its bytes would break its letters).
//
// The result goes to a temporary file beside `dest` that is renamed over it at the end,
// so a failure leaves `dest` (and a source converted in place) untouched.
Error ConvertCodePageFile(const std::string& source, const std::string& dest, int32_t fromRow,
                          int32_t toRow, const ConvertProgress& progress = {});

}  // namespace tervio
