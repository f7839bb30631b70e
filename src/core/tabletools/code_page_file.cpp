// Conversion of text and dBase files between code-page rows, through a temporary file.
#include "core/tabletools/code_page_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "core/io/atomic_file.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"
#include "core/table/hde_file.h"
#include "core/text/code_page.h"
#include "core/text/table_encoding.h"

namespace tervio {

namespace {

constexpr size_t kBlockSize = 65536;

// Field types whose bytes are binary numbers (or ASCII digits that conversion never
// changes): integer, currency, date-time, double, memo/general/picture block numbers,
// time stamp, autoincrement, double (dBase 7), null flags, varbinary, blob.
bool IsBinaryField(char type) {
  return std::string_view("IYTBGMP@+O0QW").find(type) != std::string_view::npos;
}

// Where the records of a dBase file lie and which of their bytes are text.
struct DbfLayout {
  uint64_t headerEnd = 0;         // bytes copied unchanged
  uint64_t recordsStart = 0;      // first record
  uint64_t recordsEnd = 0;        // end of the last record (0: no record mask)
  std::vector<uint8_t> textByte;  // per byte of a record: 1 to convert it
};

uint32_t U16(const char* b) {
  return static_cast<uint8_t>(b[0]) | (static_cast<uint32_t>(static_cast<uint8_t>(b[1])) << 8);
}

uint32_t U32(const char* b) {
  return U16(b) | (U16(b + 2) << 16);
}

// Reads the header and field descriptors of a dBase file from `in`, writes them to `out`
// unchanged and returns the layout of the records. Fails when the descriptors are cut off.
Error CopyDbfHeader(std::ifstream& in, AtomicFile& out, uint64_t fileSize, DbfLayout& layout) {
  const Error damaged = Error::Fail("the dBase header is damaged");
  char header[32];
  if (!in.read(header, 32)) return damaged;
  std::string bytes(header, 32);
  std::vector<uint8_t> textByte = {1};  // the deletion flag
  uint64_t fieldBytes = 1;
  for (;;) {
    char d[32];
    if (!in.read(d, 1)) return damaged;
    if (static_cast<uint8_t>(d[0]) == 0x0D) break;
    if (!in.read(d + 1, 31)) return damaged;
    bytes.append(d, 32);
    const uint32_t length = static_cast<uint8_t>(d[16]);
    textByte.insert(textByte.end(), length, IsBinaryField(d[11]) ? 0 : 1);
    fieldBytes += length;
  }
  bytes.push_back('\x0D');
  // The terminator goes with the byte after it, or with the whole header the length field
  // announces when that is longer (tables that keep more after their descriptors).
  const uint64_t afterTerminator = bytes.size();
  const uint64_t headerLength = U16(header + 8);
  const uint64_t headerEnd =
      std::min<uint64_t>(fileSize, std::max<uint64_t>(afterTerminator + 1, headerLength));
  if (headerEnd > afterTerminator) {
    std::string rest(headerEnd - afterTerminator, '\0');
    if (!in.read(rest.data(), static_cast<std::streamsize>(rest.size()))) return damaged;
    bytes += rest;
  }
  if (Error e = out.Append(bytes.data(), bytes.size()); e.Failed()) return e;

  layout.headerEnd = headerEnd;
  const uint64_t recordLength = U16(header + 10);
  // Binary fields are skipped only when the descriptors agree with the record length;
  // otherwise every byte after the header is converted.
  if (recordLength == fieldBytes && headerLength >= afterTerminator) {
    layout.recordsStart = headerLength;
    layout.recordsEnd = std::min(fileSize, headerLength + recordLength * U32(header + 4));
    layout.textByte = std::move(textByte);
  }
  return {};
}

void ConvertRange(char* bytes, size_t from, size_t to, const CodePageByteMap& map) {
  for (size_t i = from; i < to; ++i)
    bytes[i] = static_cast<char>(map[static_cast<uint8_t>(bytes[i])]);
}

// Converts `count` bytes that start at file offset `offset`: in the records only the bytes
// of text fields, elsewhere every byte.
void ConvertBlock(char* bytes, size_t count, uint64_t offset, const DbfLayout& layout,
                  const CodePageByteMap& map) {
  const size_t recordLength = layout.textByte.size();
  const uint64_t end = offset + count;
  const uint64_t first = std::clamp(layout.recordsStart, offset, end);
  const uint64_t last = recordLength == 0 ? first : std::clamp(layout.recordsEnd, first, end);
  ConvertRange(bytes, 0, first - offset, map);
  if (last > first) {
    size_t column = (first - layout.recordsStart) % recordLength;
    for (size_t i = first - offset; i < last - offset; ++i) {
      if (layout.textByte[column])
        bytes[i] = static_cast<char>(map[static_cast<uint8_t>(bytes[i])]);
      if (++column == recordLength) column = 0;
    }
  }
  ConvertRange(bytes, last - offset, count, map);
}

// The ".cpg" text a converted table gets: the name of the target row's encoding, or the
// source's own ".cpg" when the file is copied unchanged; empty when there is none to name.
// Fails for a source whose ".cpg" says UTF-8: its letters are byte sequences that a
// conversion between 8-bit rows would break apart.
Error TargetCodePageText(const std::string& source, int32_t fromRow, int32_t toRow,
                         std::string& text) {
  text.clear();
  const std::string sourceCpg = FindSiblingFile(source, ".cpg");
  std::string sourceText;
  if (!sourceCpg.empty() && ReadWholeFile(sourceCpg, sourceText, 4096).Failed()) sourceText.clear();
  if (fromRow == kDefaultCodePageRow) {
    text = sourceText;
    return {};
  }
  std::string problem;
  if (ParseCodePageName(sourceText, problem) == TableEncoding::Utf8)
    return Error::Fail("the texts of " + source + " are UTF-8 (" + sourceCpg +
                       "): a code page conversion would damage them");
  text = CodePageFileText(EncodingOfRow(toRow));
  return {};
}

// Puts the converted table in place with the ".cpg" naming its encoding, both together; a
// ".cpg" left from the file's old contents goes when there is no encoding to name.
Error CommitTable(AtomicFile& out, const std::string& dest, const std::string& cpgText) {
  const std::string cpgPath = CodePageFileBeside(dest);
  if (cpgText.empty()) {
    if (Error e = out.Commit(); e.Failed()) return e;
    std::error_code ec;
    if (!std::filesystem::remove(cpgPath, ec) && ec)
      return Error::Fail("cannot remove " + cpgPath + ": " + ec.message());
    return {};
  }
  AtomicFile cpg(cpgPath);
  if (Error e = cpg.Write(cpgText.data(), cpgText.size()); e.Failed()) return e;
  return CommitTogether({&out, &cpg});
}

}  // namespace

bool IsDbaseFileName(const std::string& path) {
  return LowerExtension(path) == ".dbf";
}

Error ConvertCodePageFile(const std::string& source, const std::string& dest, int32_t fromRow,
                          int32_t toRow, const ConvertProgress& progress) {
  if (fromRow == kDefaultCodePageRow) toRow = kDefaultCodePageRow;
  if (source.empty()) return Error::Fail("no source file");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(source, ec))
    return Error::Fail("cannot read " + source + ": no such file");
  const uint64_t fileSize = std::filesystem::file_size(source, ec);
  if (ec) return Error::Fail("cannot read " + source + ": " + ec.message());
  std::ifstream in(source, std::ios::binary);
  if (!in) return Error::Fail("cannot read " + source + ": " + std::strerror(errno));
  if (dest.empty()) return Error::Fail("no target file");

  std::string cpgText;
  if (IsDbaseFileName(source)) {
    if (Error e = TargetCodePageText(source, fromRow, toRow, cpgText); e.Failed()) return e;
  }

  AtomicFile out(dest);
  DbfLayout layout;
  if (IsDbaseFileName(source)) {
    if (Error e = CopyDbfHeader(in, out, fileSize, layout); e.Failed()) return e;
  }
  const CodePageByteMap& map = ByteMapFor(fromRow, toRow);
  std::vector<char> block(kBlockSize);
  uint64_t offset = layout.headerEnd;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (got == 0) break;
    ConvertBlock(block.data(), got, offset, layout, map);
    if (Error e = out.Append(block.data(), got); e.Failed()) return e;
    offset += got;
    if (progress && !progress(offset, fileSize)) return Error::Fail("conversion stopped");
  }
  if (in.bad()) return Error::Fail("cannot read " + source);
  in.close();
  return IsDbaseFileName(dest) ? CommitTable(out, dest, cpgText) : out.Commit();
}

}  // namespace tervio
