// Messages of the program in the user's language.
//
// The core writes every message in English (readers, writers, importers, the event
// executor, the web package), so it holds no language state and its messages read the same
// in tervio-tool and in logs. The windows translate a message where they show it (message
// boxes, the event list, the map's failure text): `LocalizeMessage` matches each line of the
// text against the English patterns of the message catalogue and writes the matching
// pattern's text of the chosen language, filled with the pieces the English line carried.
//
// A pattern is the English text with numbered slots: "Line {1}: {2:msg}". A slot "{N}"
// takes its piece as it is (a file name, a number); a slot "{N:msg}" is a message itself and
// is translated in turn ("cannot write {1}: {2:msg}" with "No space left on device" in slot
// 2). The translated text names the same slots, in any order: "Řádek {1}: {2}". A slot takes
// at least one character; where a line fits several patterns, the one that translates most
// of it wins (its fixed text and what its message slots translate). A line that fits no
// pattern is shown as it is. Matching a line takes bounded work: a line that fits in very
// many ways (text from an event file) keeps what was translated when the work runs out, and
// lines over 2,000 characters are shown as they are.
//
// Adding a message to the core: write it in English and add its pattern with the Czech text
// to the room's list in message_texts.cpp (kept in alphabetical order, so additions by
// different people land in different places).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tervio {

struct MessagePattern {
  std::string_view English;
  std::string_view Czech;
  // A part of other messages only ("the window top" in "{1:msg} \"{2}\" is not a number"):
  // translated inside a message slot, never as a line of its own, so a short word a user
  // wrote into a list stays as it is.
  bool Part = false;
};

// The text in `language` (0 English: returned as it is; any other value Czech), line by
// line.
std::string LocalizeMessage(std::string_view text, int language);

// Every pattern of the catalogue.
std::span<const MessagePattern> MessagePatterns();

}  // namespace tervio
