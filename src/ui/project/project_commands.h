// The project commands of the main window and the map window: opening a project (from the
// menu, the command line and the project list) and saving one (.hgf, or .hge with the event
// monitor's settings), with the copy of unpacked applet data out of the temporary directory.
#pragma once

#include <string>

namespace tervio {

class App;
class TgF;
enum class ProjectKind;

// The applet settings line of the event settings as they are (a project saved for the first
// time, the event applet of a web package).
std::string AppletLineOfSettings(const TgF& settings);

// Opens a file handed over by the menu, the command line or the project list: a name that is
// empty after trimming is ignored; ".hgf" and ".hge" (any letter case) load as a project, any
// other file as a web package's configuration file. True when a map was loaded.
bool OpenProjectFile(App& app, const std::string& path);

// Opens a web package's configuration file: unpacks its archive into the temporary
// directory and rebuilds the map from it. Errors are shown in an error box; on failure the
// map stays as it was and the result is false.
bool OpenAppletConfig(App& app, const std::string& path);

// Loads project `path` into the map window. Errors are shown in an error box; on failure the
// map stays as it was and the result is false.
bool LoadProject(App& app, const std::string& path);

// The open dialog for projects, then OpenProjectFile.
void ChooseAndOpenProject(App& app);

// The save command: asks for the file (always with askPath, else only when the current
// project is not of this kind), copies data out of the temporary directory when the map came
// from there, and saves. True when the project was written.
bool SaveProjectCommand(App& app, ProjectKind kind, bool askPath);

// Saves the map as project `path`: layers built in memory are written as layer files into the
// project's directory first. A failed save says so and leaves the old file.
bool SaveProjectTo(App& app, const std::string& path);

// True when a layer of the map was loaded from the temporary directory.
bool LayersFromTempDir(const App& app);

// Copies the map's layers (as layer files with their tables) and the picture out of the
// temporary directory into a directory the user confirms (default `projectDir`).
void CopyTempData(App& app, const std::string& projectDir);

}  // namespace tervio
