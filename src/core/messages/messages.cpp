#include "core/messages/messages.h"

#include <vector>

namespace tervio {

namespace {

struct Slot {
  char Number;  // '1'..'9'
  bool Nested;  // "{N:msg}": the piece is a message and is translated too
};

// A pattern cut at its slots: Literals[0] Slot[0] Literals[1] ... Slot[n-1] Literals[n].
struct ParsedPattern {
  const MessagePattern* Source;
  std::vector<std::string_view> Literals;
  std::vector<Slot> Slots;
  std::size_t FixedLength = 0;  // characters of fixed text, to prefer the closest pattern
};

ParsedPattern Parse(const MessagePattern& p) {
  ParsedPattern out{&p, {}, {}, 0};
  const std::string_view s = p.English;
  std::size_t literal = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '{' && i + 2 < s.size() && s[i + 1] >= '1' && s[i + 1] <= '9') {
      const bool plain = s[i + 2] == '}';
      const bool nested = s.substr(i + 2, 5) == ":msg}";
      if (plain || nested) {
        out.Literals.push_back(s.substr(literal, i - literal));
        out.Slots.push_back({s[i + 1], nested});
        i += plain ? 3 : 7;
        literal = i;
        continue;
      }
    }
    ++i;
  }
  out.Literals.push_back(s.substr(literal));
  for (std::string_view l : out.Literals) out.FixedLength += l.size();
  return out;
}

const std::vector<ParsedPattern>& Parsed() {
  static const std::vector<ParsedPattern> parsed = [] {
    std::vector<ParsedPattern> v;
    for (const MessagePattern& p : MessagePatterns()) v.push_back(Parse(p));
    return v;
  }();
  return parsed;
}

// Steps of matching one line may take, its slots' messages included. A line crafted to fit
// a pattern in very many ways (an event file's message) then stops early and is shown with
// what was translated so far, instead of keeping the program busy.
constexpr int kMatchSteps = 20000;
// Longer lines are no message of the program and are shown as they are.
constexpr std::size_t kMaxLineLength = 2000;

// Calls `found` for every way the slots from `slot` on can take the pieces of `rest` (the
// text after the fixed text before the slot), while `steps` last.
template <class Found>
void MatchFrom(const ParsedPattern& p, std::size_t slot, std::string_view rest,
               std::vector<std::string_view>& pieces, int& steps, const Found& found) {
  if (--steps < 0) return;
  if (slot == p.Slots.size()) {
    if (rest.empty()) found();
    return;
  }
  const std::string_view next = p.Literals[slot + 1];
  if (next.empty()) {
    // Only the last slot may be followed by no fixed text: it takes the rest.
    if (slot + 1 != p.Slots.size() || rest.empty()) return;
    pieces[slot] = rest;
    found();
    return;
  }
  for (std::size_t at = rest.find(next, 1); at != std::string_view::npos;
       at = rest.find(next, at + 1)) {
    pieces[slot] = rest.substr(0, at);
    MatchFrom(p, slot + 1, rest.substr(at + next.size()), pieces, steps, found);
    if (steps < 0) return;
  }
}

template <class Found>
void Match(const ParsedPattern& p, std::string_view line, std::vector<std::string_view>& pieces,
           int& steps, const Found& found) {
  const std::string_view first = p.Literals.front();
  if (line.substr(0, first.size()) != first) return;
  if (p.Slots.empty()) {
    if (line.size() == first.size()) found();
    return;
  }
  const std::string_view last = p.Literals.back();
  if (line.size() < first.size() + last.size() || line.substr(line.size() - last.size()) != last)
    return;
  pieces.assign(p.Slots.size(), {});
  MatchFrom(p, 0, line.substr(first.size()), pieces, steps, found);
}

struct Localized {
  std::string Text;
  std::size_t Score = 0;  // characters of fixed text translated, slots included
};

// The pattern's Czech text with its slots filled.
std::string Fill(const ParsedPattern& p, const std::vector<Localized>& filled) {
  const std::string_view target = p.Source->Czech;
  std::string out;
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '{' && i + 2 < target.size() && target[i + 2] == '}') {
      std::size_t k = 0;
      while (k < p.Slots.size() && p.Slots[k].Number != target[i + 1]) ++k;
      if (k < p.Slots.size()) {
        out += filled[k].Text;
        i += 2;
        continue;
      }
    }
    out += target[i];
  }
  return out;
}

// The line in Czech through the pattern that translates most of it: a pattern's own fixed
// text counts, and so does what its message slots translate in turn. `nested`: the line is
// a slot's piece, where parts of messages count too.
Localized LocalizeLine(std::string_view line, bool nested, int& steps) {
  Localized best{std::string(line), 0};
  if (line.size() > kMaxLineLength) return best;
  std::vector<std::string_view> pieces;
  for (const ParsedPattern& p : Parsed()) {
    if (steps < 0) break;
    if ((p.Source->Part && !nested) || p.FixedLength == 0) continue;
    Match(p, line, pieces, steps, [&] {
      std::vector<Localized> filled(p.Slots.size());
      std::size_t score = p.FixedLength;
      for (std::size_t k = 0; k < p.Slots.size(); ++k) {
        filled[k] = p.Slots[k].Nested ? LocalizeLine(pieces[k], true, steps)
                                      : Localized{std::string(pieces[k]), 0};
        score += filled[k].Score;
      }
      if (score <= best.Score) return;
      best = {Fill(p, filled), score};
    });
  }
  return best;
}

}  // namespace

std::string LocalizeMessage(std::string_view text, int language) {
  if (language == 0) return std::string(text);
  std::string out;
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = text.find('\n', begin);
    int steps = kMatchSteps;
    out += LocalizeLine(text.substr(begin, end == std::string_view::npos ? end : end - begin),
                        false, steps)
               .Text;
    if (end == std::string_view::npos) break;
    out += '\n';
    begin = end + 1;
  }
  return out;
}

}  // namespace tervio
