/*
 * Entry point of tervio-tool: main picks a command by its first argument and passes the remaining
 * arguments to that command's Cmd function. The helpers here give every command the same style of
 * stderr message, each line beginning "tervio-tool:". UsageError prints the usage and returns 2,
 * while commands return 1 for file and processing failures and 0 on success. MissingFileReason is
 * the shared check a command makes before it opens a path; its empty result means the path can be
 * tried.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/base/text.h"
#include "core/map/layer_open.h"
#include "tool.h"

#ifndef TERVIO_VERSION
// Used when the build does not define a version.
#define TERVIO_VERSION "unknown"
#endif

namespace tervio::tool {

namespace {
// Printed to stdout for help and to stderr after every usage error.
const char kUsage[] =
    "usage: tervio-tool COMMAND [ARGS]\n"
    "commands:\n"
    "  info [--json] FILE...             describe shape files (.shp), layer files (.tvo)\n"
    "                                    and dBase tables (.dbf)\n"
    "  dump-dbf [--sort FIELD] [--join TABLE KEY JOINKEY] FILE\n"
    "                                    print a table as tab-separated text\n"
    "  convert IN OUT [--visible-only]   write a layer as .tvo, .shp, .e01, .d01 or .d02\n"
    "  render [--size WxH] [--labels FIELD] [--seed N] [--style STYLE]... [--select LINE]...\n"
    "         [--extent MINX,MINY,MAXX,MAXY] -o OUT FILE...\n"
    "                                    draw layers to .png, .jpg, .svg, .pdf, .emf or .wmf;\n"
    "                                    a project (.hgf, .hge) is drawn as it opens\n"
    "                                    --extent draws that window of the map (map units,\n"
    "                                    \".\" as decimal point) in place of the full map\n"
    "                                    STYLE is LAYER:LINECOLOUR:FILLCOLOUR:THICK:STYLE:SIZE\n"
    "                                    (colours a name, 0..15, R,G,B or -1), LINE a\n"
    "                                    selection line of 13 fields each ended by \"#\"\n"
    "  print-table [--sort FIELD] [--title TEXT] -o OUT.pdf TABLE\n"
    "                                    print a table (.dbf, or a .shp or .tvo layer's\n"
    "                                    table) to PDF as the viewer prints it\n"
    "  edit-field [--name NAME] [--type TYPE] [--length N] [--places N] [--yes] TABLE FIELD\n"
    "                                    change a field of a table as the structure editor\n"
    "                                    does (TYPE char, decimal, float, date, boolean);\n"
    "                                    values the conversion changes need --yes\n"
    "  events [--ticks N] [--frames DIR] PROJECT\n"
    "                                    run N ticks (default 1) of the event monitor on a\n"
    "                                    project with its event settings; each tick's map\n"
    "                                    is written to DIR as tick-0001.png ...\n"
    "  web-export [--event] [--no-zip] [--config NAME] [--data PATH] [--selected-objects]\n"
    "         [--selected-fields] PROJECT DIR\n"
    "                                    write the web package of a project into DIR as the\n"
    "                                    viewer's \"Make All\" does\n"
    "  web-import [-o OUT] CONFIG DIR    unpack a web package into DIR and rebuild its map;\n"
    "                                    with -o also draw it (.png, .svg, ...)\n"
    "  make-demo [DIR]                   write the demo town data into DIR (by default the\n"
    "                                    viewer's data folder)\n"
    "  --version                         print the version\n";
}  // namespace

// An empty message prints only the usage text, which is what main does when no command is given.
// Returning 2 lets callers write `return UsageError(...)`.
int UsageError(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "tervio-tool: %s\n", message.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// When the reason already names the path in quotes, as MissingFileReason's "cannot open" text
// does, the path is not printed a second time; otherwise the message reads "path: reason".
void FileError(const std::string& path, const std::string& reason) {
  if (reason.find("\"" + path + "\"") != std::string::npos)
    std::fprintf(stderr, "tervio-tool: %s\n", reason.c_str());
  else
    std::fprintf(stderr, "tervio-tool: %s: %s\n", path.c_str(), reason.c_str());
}

// Each line of the warning gets its own prefixed message line.
void FileWarning(const std::string& path, const std::string& warning) {
  // A warning of several lines (a table's short count and its unknown code page) says each.
  for (const std::string_view line : SplitFields(warning, "\n")) {
    std::fprintf(stderr, "tervio-tool: %s: warning: %.*s\n", path.c_str(),
                 static_cast<int>(line.size()), line.data());
  }
}

// Returns an empty string when the path exists and is not a directory, or otherwise a reason.
std::string MissingFileReason(const std::string& path) {
  namespace fs = std::filesystem;
  // The error_code form of status reports failures through ec instead of throwing.
  std::error_code ec;
  // A layer of a dataset ("x.gpkg|roads") is there when its dataset is.
  const fs::file_status st = fs::status(SplitLayerSource(path).File, ec);
  // std::filesystem::status reports a missing path as file type not_found without setting ec, so a
  // "no such file" error is put in its place to produce the message.
  if (st.type() == fs::file_type::not_found)
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
  if (ec) return "cannot open \"" + path + "\": " + ec.message();
  // This short reason leaves out the path; FileError adds it in front.
  if (st.type() == fs::file_type::directory) return "is a directory";
  return {};
}

}  // namespace tervio::tool

int main(int argc, char** argv) {
  using namespace tervio::tool;
  // With no command, the usage text goes to stderr and the exit code is 2.
  if (argc < 2) return UsageError("");
  const std::string cmd = argv[1];
  // Args holds everything after the command name.
  Args args(argv + 2, argv + argc);
  // Help goes to stdout with exit 0, unlike a usage error.
  if (cmd == "-h" || cmd == "--help" || cmd == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "--version" || cmd == "-V") {
    std::printf("tervio-tool %s\n", TERVIO_VERSION);
    return 0;
  }
  if (cmd == "info") return CmdInfo(args);
  if (cmd == "dump-dbf") return CmdDumpDbf(args);
  if (cmd == "convert") return CmdConvert(args);
  if (cmd == "render") return CmdRender(args);
  if (cmd == "print-table") return CmdPrintTable(args);
  if (cmd == "edit-field") return CmdEditField(args);
  if (cmd == "events") return CmdEvents(args);
  if (cmd == "make-demo") return CmdMakeDemo(args);
  if (cmd == "web-export") return CmdWebExport(args);
  if (cmd == "web-import") return CmdWebImport(args);
  // Any other command name is a usage error and exits with 2.
  return UsageError("unknown command \"" + cmd + "\"");
}
