// dBase table engine: sorting the view and listing the distinct values of a field.
#include <algorithm>
#include <new>
#include <utility>

#include "core/table/hde_file.h"
#include "core/text/code_page.h"
#include "core/text/hde_text.h"

namespace tervio {

namespace {

// Quicksort of the positions 0..n-1 with Hoare partitioning around the middle element.
// The larger part of every split waits on an explicit stack while the smaller part is
// sorted first, so the stack never holds more than log2(n) ranges, whatever the keys.
template <typename Less>
std::vector<int32_t> QuickSortPositions(int32_t n, Less less) {
  std::vector<int32_t> idx(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) idx[i] = i;
  std::vector<std::pair<int32_t, int32_t>> pending;
  if (n > 1) pending.push_back({0, n - 1});
  while (!pending.empty()) {
    auto [lo, hi] = pending.back();
    pending.pop_back();
    while (lo < hi) {
      const int32_t pivot = idx[lo + (hi - lo) / 2];
      int32_t i = lo, j = hi;
      while (i <= j) {
        while (less(idx[i], pivot)) ++i;
        while (less(pivot, idx[j])) --j;
        if (i <= j) {
          std::swap(idx[i], idx[j]);
          ++i;
          --j;
        }
      }
      if (j - lo < hi - i) {
        if (i < hi) pending.push_back({i, hi});
        hi = j;
      } else {
        if (lo < j) pending.push_back({lo, j});
        lo = i;
      }
    }
  }
  return idx;
}

}  // namespace

void THDEfile::SortView(const std::vector<double>& numKeys,
                        const std::vector<std::string>* textKeys) {
  const int32_t n = static_cast<int32_t>(numKeys.size());
  std::vector<int32_t> idx =
      textKeys
          ? QuickSortPositions(
                n, [&](int32_t a, int32_t b) { return (*textKeys)[a] < (*textKeys)[b]; })
          : QuickSortPositions(n, [&](int32_t a, int32_t b) { return numKeys[a] < numKeys[b]; });
  // The first n entries are sorted; hidden records past the view keep their places.
  std::vector<TViewEntry> entries = Order.Entries();
  std::vector<TViewEntry> sorted(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) sorted[k] = {entries[idx[k]].Record, numKeys[idx[k]]};
  std::copy(sorted.begin(), sorted.end(), entries.begin());
  Order = std::move(entries);
}

bool THDEfile::SortBy(const std::string& fieldName) {
  if (RecordCount < 0) return false;
  const int32_t f = GetFieldNum(fieldName);
  if (f < 0) {
    if (!Trim(fieldName).empty()) return false;
    ResetView();
    return true;
  }
  return SortByField(f);
}

bool THDEfile::SortByField(int32_t f, const TextOrder* order) {
  if (RecordCount < 0 || !ValidField(f)) return false;
  const char type = GetFieldType(f);
  if (type != 'C' && type != 'D' && type != 'F' && type != 'N') return false;
  SortType = type;
  SortField = f;
  try {
    const int32_t n = GetViewCount();
    std::vector<double> numKeys(static_cast<size_t>(std::max(n, 0)), 0.0);
    if (type == 'C' && order) {
      std::vector<std::string> texts(numKeys.size());
      for (int32_t k = 0; k < n; ++k)
        texts[k] = std::string(Trim(DisplayValue(Order[k].Record, f)));
      const std::vector<int32_t> ranks = order->Ranks(texts);
      for (int32_t k = 0; k < n && k < static_cast<int32_t>(ranks.size()); ++k)
        numKeys[k] = ranks[k];
      SortView(numKeys, nullptr);
    } else if (type == 'C') {
      std::vector<std::string> textKeys(numKeys.size());
      for (int32_t k = 0; k < n; ++k) textKeys[k] = AsciiUpper(DisplayValue(Order[k].Record, f));
      SortView(numKeys, &textKeys);
    } else {
      for (int32_t k = 0; k < n; ++k) {
        const std::string_view raw = RawField(Order[k].Record, f);
        numKeys[k] = type == 'D' ? hde::DateKey(raw) : hde::NumberKey(raw);
      }
      SortView(numKeys, nullptr);
    }
  } catch (const std::bad_alloc&) {
    return false;  // too little memory to sort
  }
  return true;
}

std::vector<std::string> THDEfile::FillDistinctValues(const std::string& fieldName,
                                                      const TextOrder* order) {
  std::vector<std::string> values;
  if (ViewCount <= 0) return values;
  const int32_t f = GetFieldNum(fieldName);
  if (f < 0) return values;
  // The view comes back exactly as it was (sorting again by the last sort field would
  // shuffle equal keys, and a view sorted by the label field has no sort name).
  const ViewArray savedOrder = Order;
  const int32_t savedView = ViewCount, savedCursor = Cursor, savedField = SortField;
  const char savedType = SortType;
  if (SortByField(f, order)) {
    const int32_t n = GetViewCount();
    for (int32_t k = 0; k < n; ++k) {
      std::string text = DisplayValue(Order[k].Record, f);
      if (!values.empty() && Trim(values.back()) == Trim(text)) continue;
      values.push_back(std::move(text));
    }
  }
  Order = savedOrder;
  ViewCount = savedView;
  Cursor = savedCursor;
  SortField = savedField;
  SortType = savedType;
  return values;
}

}  // namespace tervio
