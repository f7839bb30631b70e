// The caption table: kCaptionCount numbered entries, each a text in the first language (English)
// and one in the second language (Czech). An entry's text is a list of pieces separated by
// "|"; each piece goes to one control (caption, hint, item, grid column title) or is a
// message text read when it is needed. One entry may serve several windows.
//
// Which piece goes where is fixed by the binding list (`CaptionBinding`): the user
// interface asks for the bindings of one window and applies the resolved texts. All texts
// are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervio {

constexpr int kCaptionCount = 214;
// Entries 0 .. kFileCaptionCount - 1 are the caption keys every settings file knows; a file
// without them means empty texts (the windows keep their designed captions). The entries
// after them came with later windows: a settings file written before they existed does not
// hold them, and they keep their built-in texts.
constexpr int kFileCaptionCount = 163;
constexpr int kFirstLanguage = 0;   // English
constexpr int kSecondLanguage = 1;  // Czech

// What a piece of an entry becomes on its control.
enum class CaptionTarget : uint8_t {
  Caption,  // caption of a label, button, check box, radio group, group box, tab, menu item
  Hint,     // tool tip (edit boxes get their text as a hint)
  Item,     // item `Index` of a radio group
  Column,   // title of column `Index` of a grid (row 0)
  Text,     // the text shown in a combo box when nothing is chosen
  Title,    // the window's own caption (Control is empty)
  Message,  // a dialog title, prompt or message text, read when needed (Control names it)
};

struct CaptionBinding {
  std::string_view Window;   // window class, e.g. "TAction"
  std::string_view Control;  // control name, e.g. "AddMM"; empty for the window title
  CaptionTarget Target;
  int Index;  // item or column index for Item and Column, else 0
  int Entry;  // 0..kCaptionCount - 1
  int Piece;  // 0-based piece of the entry's text
  // English text put in place when the piece is empty; empty: the control keeps its
  // built-in caption.
  std::string_view Fallback;
};

// A binding with the text to apply.
struct ResolvedCaption {
  const CaptionBinding* Binding;
  std::string Text;
};

class CaptionTable {
 public:
  // All texts empty.
  CaptionTable() = default;

  // Empties every text, then fills the built-in texts of both languages.
  void LoadBuiltIn();
  // Empties every text.
  void Clear();

  // Text of an entry in a language (0 first, any other value second); empty for an entry
  // number out of range.
  const std::string& Text(int entry, int language) const;
  void SetText(int entry, int language, std::string text);

  // The pieces of an entry's text ("a|b|" gives "a", "b", "").
  std::vector<std::string> Pieces(int entry, int language) const;
  // One piece, empty when the entry has fewer pieces.
  std::string Piece(int entry, int piece, int language) const;

  // The text one binding puts on its control: the trimmed piece, or the fallback when the
  // piece is empty; nullopt when the control keeps its built-in caption.
  std::optional<std::string> Resolve(const CaptionBinding& binding, int language) const;

  // The text for one control of a window; `index` selects an item or a grid column.
  // nullopt when no binding exists or the control keeps its caption.
  std::optional<std::string> Lookup(std::string_view window, std::string_view control,
                                    CaptionTarget target, int language, int index = 0) const;
  // A message text of a window (dialog titles, questions): the resolved piece, or the
  // built-in English text of the binding when the table gives nothing.
  std::string Message(std::string_view window, std::string_view name, int language) const;

  // Every binding of a window with its text, in binding order; bindings whose control
  // keeps its caption are left out. Message bindings are included.
  std::vector<ResolvedCaption> ResolveWindow(std::string_view window, int language) const;

  // The built-in texts (what LoadBuiltIn fills).
  static std::string_view BuiltInText(int entry, int language);
  // All bindings, grouped by window.
  static std::span<const CaptionBinding> Bindings();
  // The bindings of one window.
  static std::vector<const CaptionBinding*> WindowBindings(std::string_view window);
  // The windows that have bindings, in the order the main window applies captions first
  // (main window, map window, layer style dialog, properties, project list, monitor, find,
  // table window, selection, project window, digitizing windows), then the windows that
  // apply their own captions when shown.
  static std::vector<std::string_view> Windows();

 private:
  std::array<std::array<std::string, 2>, kCaptionCount> texts_{};
};

}  // namespace tervio
