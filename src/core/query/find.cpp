/*
 * Searches the tables of one layer or of every layer for a text and reports each hit as a line
 * "layer rc: record :field = value". ShowFoundObjects reads words 0 and 2 of such lines back as
 * layer and record and makes exactly those objects the selection. SaveFindList and LoadFindList
 * keep the lines as a text file with CRLF endings and read back files with LF or CRLF endings.
 */
#include "core/query/find.h"
#include "core/base/numbers.h"

#include <algorithm>
#include <charconv>

#include "core/base/text.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"

namespace tervio {

namespace {

// Appends the hits of one field of a table, walking the table's current record order.
void FindInField(THDEfile& table, int32_t layer, const std::string& field, const std::string& text,
                 FindMode mode, const TextOrder* order, std::vector<std::string>& hits) {
  table.First();
  // The last argument asks for a match within the value when the mode is Within. With no match the
  // field adds no lines.
  if (!table.Find(field, text, mode == FindMode::Within)) return;
  const int32_t f = table.FoundField;
  const std::string name = table.GetFieldName(f);
  std::vector<std::string> values, lines;
  // The first hit is already the current record. Next steps past it before FindNext, so the same
  // record is not reported twice.
  do {
    values.push_back(std::string(Trim(table.DisplayValue(table.CurRecord, f))));
    lines.push_back(
        FindResultLine(layer, table.CurRecord, name, table.DisplayValue(table.CurRecord, f)));
    table.Next();
  } while (!table.Eof && table.FindNext());
  // Without an order the lines keep the table's record order.
  std::vector<size_t> idx(lines.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  if (order) {
    // Equal values keep the table's order.
    const std::vector<int32_t> ranks = order->Ranks(values);
    std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
      return a < ranks.size() && b < ranks.size() && ranks[a] < ranks[b];
    });
  }
  for (size_t i : idx) hits.push_back(std::move(lines[i]));
}

void FindInLayer(TShapeGeo& layer, int32_t index, const FindRequest& request,
                 const std::string& text, std::vector<std::string>& hits) {
  if (!layer.HasDbf || !layer.Dbf || !layer.Dbf->IsValid()) return;
  THDEfile& table = *layer.Dbf;
  const std::string_view field = Trim(request.Field);
  // Every field is searched in turn, so the hits come grouped by field in field order.
  if (field == kFindAll) {
    for (int32_t f = 0; f < table.GetFieldCount(); ++f)
      FindInField(table, index, table.GetFieldName(f), text, request.Mode, request.Order, hits);
  } else {
    FindInField(table, index, std::string(field), text, request.Mode, request.Order, hits);
  }
}

// The k-th blank-separated word of a line as a whole number.
bool WordNumber(std::string_view line, int32_t k, int32_t& value) {
  // Runs of blanks count as one separator. "2 rc: 15 :NAME = x" gives word 0 = 2 and word 2 = 15;
  // a line with fewer words returns false.
  size_t pos = 0;
  for (int32_t w = 0;; ++w) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const size_t end = std::min(line.find(' ', pos), line.size());
    if (pos >= line.size()) return false;
    if (w == k) {
      return ParseWhole(line.substr(pos, end - pos), value);
    }
    pos = end;
  }
}

}  // namespace

std::string FindResultLine(int32_t layer, int32_t record, const std::string& field,
                           const std::string& value) {
  return std::to_string(layer) + " rc: " + std::to_string(record) + " :" + field + " = " + value;
}

std::vector<std::string> FindObjects(LayerList& map, const FindRequest& request) {
  std::vector<std::string> hits;
  // The text is trimmed once and used for every layer and field.
  const std::string text(Trim(request.Text));
  // A negative layer means all layers; a nonnegative index that names no layer gives no hits.
  if (request.Layer >= 0) {
    if (map.ValidLayer(request.Layer))
      FindInLayer(map.Layer(request.Layer), request.Layer, request, text, hits);
  } else {
    for (int32_t i = 0; i < map.LayerCount(); ++i)
      FindInLayer(map.Layer(i), i, request, text, hits);
  }
  return hits;
}

void ShowFoundObjects(LayerList& map, const std::vector<std::string>& lines) {
  if (map.LayerCount() == 0) return;
  // The selection is cleared on every layer first, so afterwards only the listed objects are
  // visible.
  for (auto& layer : map.Layers) layer->ClearSelection();
  for (const std::string& line : lines) {
    int32_t layer = -1, record = -1;
    // Lines of an edited file whose words are no numbers, or that name no object of the
    // map, are passed over.
    if (!WordNumber(line, 0, layer) || !WordNumber(line, 2, record)) continue;
    if (!map.ValidLayer(layer) || !map.Layer(layer).Geo) continue;
    TGObject& geo = *map.Layer(layer).Geo;
    if (geo.ValidIndex(record)) geo.SetVisible(record, true);
  }
  // The visible counts are worked out again once all the lines have been applied.
  for (auto& layer : map.Layers)
    if (layer->Geo) layer->Geo->CountVisible();
}

Error SaveFindList(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return WriteFileAtomically(path, text.data(), text.size());
}

Error LoadFindList(const std::string& path, std::vector<std::string>& lines) {
  std::string text;
  if (Error e = ReadWholeFile(path, text); e.Failed()) return e;
  // The list is replaced only after the file has been read, so a read failure leaves it as it was.
  lines.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    // A CR before the LF is dropped. A final newline adds no empty line, because the loop stops at
    // the end of the text, but empty lines in between are kept.
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return {};
}

}  // namespace tervio
