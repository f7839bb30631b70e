// Starting help programs, external programs and documents through the Shell interface, with
// the result codes and messages users know from the help keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/dialogs.h"

namespace tervio {

// Result codes of ShellOpen.
enum : int32_t {
  kShellOk = 0,
  kShellFileNotFound = 2,
  kShellPathNotFound = 3,
  kShellAccessDenied = 5,
  kShellOutOfMemory = 8,
  kShellDllNotFound = 32,
};

// Opens `file` with `parameters` in `directory`:
// - a "file:///" address or a path with a drive letter names a local file; when that file
//   does not exist the result is kShellFileNotFound and nothing is started;
// - a web address or a file that is not a program opens in the desktop's program for it;
// - a program is started with the parameters as its arguments (SplitParameters).
int32_t ShellOpen(Shell& shell, const std::string& file, const std::string& parameters,
                  const std::string& directory);

// The arguments of a parameter text, split as a program's own command line is: at blanks
// outside double quotes, the quotes removed ("a \"b c\"" gives a, b c). Nothing in the
// text is interpreted otherwise: no command interpreter ever sees it.
std::vector<std::string> SplitParameters(const std::string& parameters);

// The text shown for a failed start (" File not found.", ...); empty for codes without one.
std::string ShellErrorText(int32_t code);

// The parameter of a help key: a leading "%" stands for the program directory.
std::string ExpandHelpParameter(const std::string& parameter, const std::string& programDir);

// Runs help program `program` with `parameter`; a failure is reported through `dialogs` as
// the error text, a line break, "Error:" and the program. An empty program does nothing.
// Returns the shell's result.
int32_t RunHelpProgram(Shell& shell, Dialogs& dialogs, const std::string& program,
                       const std::string& parameter, const std::string& programDir);

}  // namespace tervio
