// The archive of a web package: writing it, and unpacking it safely.
//
// Unpacking never writes outside its target folder and writes nothing when any entry is
// refused: every entry is checked before the first byte is written (its name is relative,
// holds no "..", no drive and no backslash root; it is a file or a folder, never a link or a
// device; it is not encrypted; its declared size, its compression ratio and the total stay
// within the limits; no
// link already in the target folder leads its path elsewhere), the entries are then unpacked
// into a staging folder inside the target and moved into place only when all of them came
// out whole (an entry that gives more bytes than it declared, or a disk that fills up, stops
// it there). What an unpack wrote is listed in the target folder: the next unpack into it may
// replace only those files, never anything else that lies there, and removes the rest of them
// only once its own files are all in place, so a failed unpack leaves the last one whole.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/base/error.h"

namespace tervio {

struct UnpackLimits {
  uint64_t MaxEntryBytes = uint64_t{1} << 30;  // 1 GiB a file
  uint64_t MaxTotalBytes = uint64_t{2} << 30;  // 2 GiB the whole package
  uint64_t MaxEntries = 10000;
  // An entry over RatioFloorBytes may unpack to at most MaxRatio times its packed size: real
  // layers, tables and pictures pack far less tightly, a file of one byte repeated (a zip
  // bomb) packs about 1,000 to 1.
  uint64_t RatioFloorBytes = uint64_t{1} << 20;
  uint64_t MaxRatio = 200;
};

struct UnpackResult {
  bool Ok = false;
  std::string Entry;   // the refused entry; empty when the archive itself failed
  std::string Reason;  // in words, naming the entry
  // The entry passed its checks but the disk did not take it (full, no permission): the
  // package is not at fault. Reason says why ("... cannot be written: ... No space left").
  bool WriteFailed = false;
  std::vector<std::string> Written;  // files written, relative to the target, "/" separated
};

// Writes `files` (entry name in the archive, file on disk) into a new archive at `archive`
// (replacing it only when the whole archive was written).
Error WriteZipArchive(const std::string& archive,
                      const std::vector<std::pair<std::string, std::string>>& files);

// Unpacks the archive at `archive` into the existing folder `target`, in place of the last
// unpack there.
UnpackResult UnpackArchive(const std::string& archive, const std::string& target,
                           const UnpackLimits& limits = {});

// Checks the names, kinds and declared sizes of the archive's entries as UnpackArchive does
// first, reading and writing nothing else.
UnpackResult CheckArchive(const std::string& archive, const UnpackLimits& limits = {});

// Checks an archive held in memory as UnpackArchive does and reads every entry to the end
// without writing anything; `sink` (when set) gets each entry's name and bytes.
UnpackResult CheckArchiveBytes(
    std::span<const uint8_t> bytes, const UnpackLimits& limits = {},
    const std::function<void(const std::string&, std::span<const uint8_t>)>& sink = {});

// The list of what the last unpack into `target` wrote, kept in the folder itself.
inline constexpr char kUnpackListName[] = ".tervio-unpacked";

// Deletes the files (and then emptied folders) the last unpack into `target` wrote and the
// list itself; anything else in the folder stays. Fails with "Could not delete " and the
// name of a file that cannot be removed.
Error ClearLastUnpack(const std::string& target);

}  // namespace tervio
