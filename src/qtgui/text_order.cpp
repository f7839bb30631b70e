/*
 * Ranks texts by the collation of the caption language. Each distinct text gets one collation key,
 * and the keys are stable-sorted. Every input text then takes the position of its distinct text in
 * that order, so callers sort by rank rather than by bytes, and equal texts get equal ranks.
 */
#include "qtgui/text_order.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <map>

#include "qtgui/qpainter_canvas.h"

namespace tervio {

std::vector<int32_t> CollatorOrder::Ranks(const std::vector<std::string>& texts) const {
  // Language 1 selects Czech collation; every other value, unknown indices included, falls back to
  // US English.
  QCollator collator(language_ == 1 ? QLocale(QLocale::Czech, QLocale::Czechia)
                                    : QLocale(QLocale::English, QLocale::UnitedStates));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Numeric mode compares digit runs by value, so "item2" ranks before "item10".
  collator.setNumericMode(true);
  // Each distinct text is keyed once; equal texts share a rank.
  std::map<std::string, int32_t> distinct;
  for (const std::string& t : texts) distinct.emplace(t, 0);
  std::vector<const std::string*> order;
  std::vector<QCollatorSortKey> keys;
  order.reserve(distinct.size());
  keys.reserve(distinct.size());
  for (const auto& [text, rank] : distinct) {
    // Pointers to the map's keys stay valid because nothing is inserted into the map after this
    // loop.
    order.push_back(&text);
    keys.push_back(collator.sortKey(QPainterCanvas::ToQString(text)));
  }
  std::vector<size_t> idx(order.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  // Texts the collation finds equal (letter case aside) keep their byte order.
  std::stable_sort(idx.begin(), idx.end(),
                   [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
  // Ranks are dense positions 0..n-1 over distinct texts. For {"b","A","b"} the distinct texts A
  // and b get 0 and 1, so the result is {1,0,1}.
  for (size_t r = 0; r < idx.size(); ++r) distinct[*order[idx[r]]] = static_cast<int32_t>(r);
  std::vector<int32_t> ranks;
  ranks.reserve(texts.size());
  for (const std::string& t : texts) ranks.push_back(distinct[t]);
  return ranks;
}

}  // namespace tervio
