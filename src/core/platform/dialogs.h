// The platform services the windows ask the user or the desktop through: message, input,
// file and font dialogs, the clipboard and starting other programs. Windows never call the
// toolkit's dialogs directly, so window tests can answer every question with a script.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/canvas.h"  // Font

namespace tervio {

enum class MessageKind : uint8_t { Info, Warning, Error };

// Parameters of an open or save file dialog. Filter is "caption|*.ext|caption|*.ext".
struct FileDialogRequest {
  std::string Title;
  std::string Directory;         // start directory
  std::string FileName;          // proposed file name (save dialogs)
  std::string DefaultExtension;  // without the dot ("SHP"); added when the name has none
  std::string Filter;
  bool ConfirmOverwrite = false;  // save dialogs: ask before replacing a file
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a message with an OK button.
  virtual void Message(MessageKind kind, const std::string& title, const std::string& text) = 0;
  // OK/Cancel question; true for OK.
  virtual bool OkCancel(const std::string& title, const std::string& text) = 0;
  // Yes/No question; true for Yes.
  virtual bool YesNo(const std::string& title, const std::string& text) = 0;
  // One-line input; no value when the user cancels.
  virtual std::optional<std::string> Input(const std::string& title, const std::string& prompt,
                                           const std::string& value) = 0;
  // File dialogs: the chosen full path, no value when cancelled.
  virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;
  virtual std::optional<Font> ChooseFont(const Font& current) = 0;
  // A list of items with a check box each, all checked at first: the positions of the items
  // left checked, no value when the user cancels.
  virtual std::optional<std::vector<int32_t>> ChooseItems(
      const std::string& title, const std::string& prompt,
      const std::vector<std::string>& items) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void SetText(const std::string& text) = 0;  // UTF-8
  virtual std::string GetText() = 0;                  // UTF-8, empty when there is no text
  // Places a picture of the map in several formats at once: enhanced metafile bytes,
  // PNG bytes and SVG text. Empty formats are left out.
  virtual void SetMap(const std::string& emf, const std::string& png, const std::string& svg) = 0;
};

// Starts other programs. Programs are always started with an argument list, never through a
// command interpreter, so a parameter cannot change what is run.
class Shell {
 public:
  virtual ~Shell() = default;
  // Starts `program` with `arguments` in `directory` (empty: the current one) and does not
  // wait. Returns 0 on success or a code of ShellOpen's list (2 file not found, 5 access
  // denied, ...).
  virtual int32_t Start(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& directory) = 0;
  // Opens a document or web address with the desktop's program for it; 0 on success.
  virtual int32_t OpenDocument(const std::string& target) = 0;
};

// --- Scripted implementations for tests and for running without a user ---

// Answers come from queues filled beforehand; a question with no answer queued gets the
// "cancel" answer. Every question is logged.
class ScriptedDialogs : public Dialogs {
 public:
  struct Asked {
    // "message", "okcancel", "yesno", "input", "open", "save", "font", "choose"
    std::string Kind;
    std::string Title;
    std::string Text;   // message text, prompt, or the directory of a file dialog
    std::string Value;  // input value shown, the proposed file name, or the items, one a line
    FileDialogRequest Request;
  };

  void Message(MessageKind, const std::string& title, const std::string& text) override {
    Log.push_back({"message", title, text, "", {}});
  }
  bool OkCancel(const std::string& title, const std::string& text) override {
    Log.push_back({"okcancel", title, text, "", {}});
    return Pop(Confirms, false);
  }
  bool YesNo(const std::string& title, const std::string& text) override {
    Log.push_back({"yesno", title, text, "", {}});
    return Pop(Confirms, false);
  }
  std::optional<std::string> Input(const std::string& title, const std::string& prompt,
                                   const std::string& value) override {
    Log.push_back({"input", title, prompt, value, {}});
    return PopOptional(Inputs);
  }
  std::optional<std::string> OpenFile(const FileDialogRequest& r) override {
    Log.push_back({"open", r.Title, r.Directory, r.FileName, r});
    return PopOptional(Files);
  }
  std::optional<std::string> SaveFile(const FileDialogRequest& r) override {
    Log.push_back({"save", r.Title, r.Directory, r.FileName, r});
    return PopOptional(Files);
  }
  std::optional<Font> ChooseFont(const Font& current) override {
    Log.push_back({"font", "", current.Name, "", {}});
    if (Fonts.empty()) return std::nullopt;
    Font f = Fonts.front();
    Fonts.pop_front();
    return f;
  }

  std::optional<std::vector<int32_t>> ChooseItems(const std::string& title,
                                                  const std::string& prompt,
                                                  const std::vector<std::string>& items) override {
    std::string listed;
    for (const std::string& item : items) listed += item + "\n";
    Log.push_back({"choose", title, prompt, listed, {}});
    if (Choices.empty()) return std::nullopt;
    auto v = Choices.front();
    Choices.pop_front();
    return v;
  }

  std::deque<bool> Confirms;
  std::deque<std::optional<std::vector<int32_t>>> Choices;  // nullopt = the user cancels
  std::deque<std::optional<std::string>> Inputs;            // nullopt = the user cancels
  std::deque<std::optional<std::string>> Files;
  std::deque<Font> Fonts;
  std::vector<Asked> Log;

 private:
  template <class T>
  static T Pop(std::deque<T>& q, T fallback) {
    if (q.empty()) return fallback;
    T v = q.front();
    q.pop_front();
    return v;
  }
  static std::optional<std::string> PopOptional(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
};

class MemoryClipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override {
    Text = text;
    Emf.clear(), Png.clear(), Svg.clear();
  }
  std::string GetText() override { return Text; }
  void SetMap(const std::string& emf, const std::string& png, const std::string& svg) override {
    Text.clear();
    Emf = emf, Png = png, Svg = svg;
  }
  std::string Text, Emf, Png, Svg;
};

class RecordingShell : public Shell {
 public:
  struct Started {
    std::string Program;
    std::vector<std::string> Arguments;
    std::string Directory;
  };
  int32_t Start(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& directory) override {
    Runs.push_back({program, arguments, directory});
    return Result;
  }
  int32_t OpenDocument(const std::string& target) override {
    Runs.push_back({target, {}, ""});
    return Result;
  }
  std::vector<Started> Runs;
  int32_t Result = 0;
};

}  // namespace tervio
