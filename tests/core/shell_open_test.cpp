// Starting help programs and documents: file addresses and drive paths of missing files,
// web addresses, documents and programs, and the messages of the help keys.
#include "core/settings/shell_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tervio {
namespace {

namespace fs = std::filesystem;

// Each case pairs a file text and parameter text with the expected result code and the one call
// the recording shell should get. A file address or drive path naming a missing file gives
// kShellFileNotFound and no call. An existing file address opens its local path. A web address is
// passed on unchanged. A program name gets its parameter split into arguments, with backslashes
// turned into slashes ("\\dir\\guide.pdf" becomes "/dir/guide.pdf") and "%x" kept as typed.
TEST(ShellOpen, ChoosesHowToOpenByWhatTheTextNames) {
  // The process id in the folder name keeps test processes running at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("tervio-shell-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string doc = (dir / "guide.pdf").string();
  std::ofstream(doc) << "%PDF";

  struct Case {
    std::string file, parameter;
    int32_t result;
    std::string program;  // what the shell was asked to run or open; empty: nothing
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"file:///C:/help/missing.exe", "", kShellFileNotFound, "", {}},
      {"D:\\help\\guide.exe", "x", kShellFileNotFound, "", {}},
      {"file://" + doc, "", kShellOk, doc, {}},
      {"https://example.org/help", "", kShellOk, "https://example.org/help", {}},
      {doc, "", kShellOk, doc, {}},
      {"okular", "-p 3 \"a b.pdf\"", kShellOk, "okular", {"-p", "3", "a b.pdf"}},
      {"okular", "%x \\dir\\guide.pdf", kShellOk, "okular", {"%x", "/dir/guide.pdf"}},
      {"okular", "", kShellOk, "okular", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh shell per case, so Runs holds only the call made by this case.
    RecordingShell shell;
    EXPECT_EQ(ShellOpen(shell, c.file, c.parameter, ""), c.result);
    if (c.program.empty()) {
      EXPECT_TRUE(shell.Runs.empty());
    } else {
      ASSERT_EQ(shell.Runs.size(), 1u);
      EXPECT_EQ(shell.Runs[0].Program, c.program);
      EXPECT_EQ(shell.Runs[0].Arguments, c.args);
    }
  }
  fs::remove_all(dir);
}

// Runs of spaces separate words, and double quotes group a word and are dropped, so "\"\"" gives
// one empty argument. Characters such as ";", "$" and "|" are kept as plain text inside the words.
TEST(ShellOpen, ParametersSplitLikeACommandLineWithoutAShell) {
  EXPECT_EQ(SplitParameters(""), std::vector<std::string>{});
  EXPECT_EQ(SplitParameters("  a   b "), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitParameters("\"my file.pdf\" -x"), (std::vector<std::string>{"my file.pdf", "-x"}));
  EXPECT_EQ(SplitParameters("\"\""), std::vector<std::string>{""});
  EXPECT_EQ(SplitParameters("a;rm -rf $HOME|x"),
            (std::vector<std::string>{"a;rm", "-rf", "$HOME|x"}));
}

// A "%" at the start is replaced by the program directory, and the rest is left as it is. A "%"
// inside the text stays.
TEST(ShellOpen, HelpKeysExpandThePercentAndReportFailures) {
  EXPECT_EQ(ExpandHelpParameter("%\\guide.pdf", "/opt/tervio/"), "/opt/tervio/\\guide.pdf");
  EXPECT_EQ(ExpandHelpParameter("guide%.pdf", "/opt/tervio/"), "guide%.pdf");

  RecordingShell shell;
  ScriptedDialogs dialogs;
  // An empty program starts nothing, reports success and shows no dialog.
  EXPECT_EQ(RunHelpProgram(shell, dialogs, "", "x", "/opt/"), kShellOk);
  EXPECT_TRUE(shell.Runs.empty());

  // The shell's failure code is returned, and one dialog shows its text followed by "Error:" and
  // the program name.
  shell.Result = kShellAccessDenied;
  EXPECT_EQ(RunHelpProgram(shell, dialogs, "viewer", "", "/opt/"), kShellAccessDenied);
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].Text, " Access denied.\nError:viewer");

  shell.Result = 42;  // codes without a text give no message
  RunHelpProgram(shell, dialogs, "viewer", "", "/opt/");
  EXPECT_EQ(dialogs.Log.size(), 1u);
  // Each of these codes has a message text.
  for (int32_t code : {2, 3, 5, 8, 32}) EXPECT_FALSE(ShellErrorText(code).empty()) << code;
}

}  // namespace
}  // namespace tervio
