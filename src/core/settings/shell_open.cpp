#include "core/settings/shell_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/io/paths.h"

namespace tervio {

namespace {

bool IsWebAddress(const std::string& text) {
  const std::string lower = AsciiLower(text);
  return lower.starts_with("http://") || lower.starts_with("https://") ||
         lower.starts_with("mailto:") || lower.starts_with("ftp://");
}

// A program here is an existing regular file the current user may execute, so a directory or a
// non-executable document opens through the desktop instead.
bool IsProgram(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

int32_t ShellOpen(Shell& shell, const std::string& file, const std::string& parameters,
                  const std::string& directory) {
  std::string target = file;
  bool localFile = false;
  if (const size_t at = target.find("file:///"); at != std::string::npos) {
    target = target.substr(at + 8);
    localFile = true;
  } else if (const size_t drive = target.find(":\\"); drive != std::string::npos && drive > 0) {
    // Keeps the letter before ":\", so "C:\docs\a.pdf" stays as it is and is then refused as a
    // drive path; drive > 0 guarantees that a letter position exists.
    target = target.substr(drive - 1);
    localFile = true;
  }
  if (localFile) {
    // A drive path (also one inside a file address) never exists on this system.
    if (HasDriveLetter(target)) return kShellFileNotFound;
    if (!target.starts_with("/")) target = "/" + target;
    target = NativePath(target);
    if (!FileExists(target)) return kShellFileNotFound;
  }
  if (IsWebAddress(target)) return shell.OpenDocument(target);
  const std::string native = NativePath(target);
  // An existing file that is not a program opens without parameters. A path that does not exist
  // falls through and is tried as a program to start.
  if (FileExists(native) && !IsProgram(native)) return shell.OpenDocument(native);
  std::vector<std::string> args = SplitParameters(parameters);
  // Paths in parameters may be written the Windows way.
  for (std::string& a : args)
    if (a.find('\\') != std::string::npos) a = NativePath(a);
  // The working directory is passed only when there are parameters; otherwise it is empty.
  return shell.Start(native, args, parameters.empty() ? std::string() : directory);
}

// A quote toggles quoting and also starts an argument, so `x "" y` gives x, an empty argument and
// y; runs of blanks produce no empty arguments.
std::vector<std::string> SplitParameters(const std::string& parameters) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, inArgument = false;
  for (const char c : parameters) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

std::string ShellErrorText(int32_t code) {
  switch (code) {
    case kShellFileNotFound:
      return " File not found.";
    case kShellPathNotFound:
      return " Path not found.";
    case kShellAccessDenied:
      return " Access denied.";
    case kShellOutOfMemory:
      return " Out of memory.";
    case kShellDllNotFound:
      return " Dll not found.";
    default:
      return {};
  }
}

// Only a leading "%" is replaced: "%help/a.html" with "/opt/t/" gives "/opt/t/help/a.html".
std::string ExpandHelpParameter(const std::string& parameter, const std::string& programDir) {
  if (!parameter.starts_with("%")) return parameter;
  return programDir + parameter.substr(1);
}

int32_t RunHelpProgram(Shell& shell, Dialogs& dialogs, const std::string& program,
                       const std::string& parameter, const std::string& programDir) {
  if (program.empty()) return kShellOk;
  const int32_t result =
      ShellOpen(shell, program, ExpandHelpParameter(parameter, programDir), programDir);
  // Only codes that have a text are reported; kShellOk and any other code return silently.
  const std::string text = ShellErrorText(result);
  if (!text.empty()) dialogs.Message(MessageKind::Error, "Error", text + "\nError:" + program);
  return result;
}

}  // namespace tervio
