// The program-wide settings object (`TgF`; the application owns one instance, `Settings`):
// languages and captions, directories, help programs, event monitor settings and the
// project list, read from and written to the settings file "Tervio.ini".
//
// Directories are native paths ending in "/". The program directory is the directory of
// the executable unless the environment variable TERVIO_HOME names another one. The
// settings file and the data layout live there, unless the program is installed: when
// that directory cannot be written or is a system directory (below /usr or /opt), the
// settings file lives in the user's configuration directory ($XDG_CONFIG_HOME/tervio or
// ~/.config/tervio) and the data layout in the user's data directory ($XDG_DATA_HOME/tervio
// or ~/.local/share/tervio), created at start.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/captions/captions.h"

namespace tervio {

class IniFile;

constexpr const char* kSettingsFileName = "Tervio.ini";

// Kinds of file looked up by TgF::ResolveDataFile.
enum : int32_t { kResolveLayer = 0, kResolveLayerOrTable = 1, kResolveTable = 2 };

// What the file named on the command line is opened as.
enum class StartFileKind { None, Layer, Project };

class TgF {
 public:
  TgF();

  // The program directory for an executable: $TERVIO_HOME when set and not empty, else the
  // executable's directory; absolute, with a trailing "/".
  static std::string ProgramDirFor(const std::string& executablePath);
  // Full path of the running executable (empty when it cannot be found).
  static std::string CurrentExecutablePath();

  // Sets `ProgramDir` (a trailing "/" is added), decides where the settings file and the
  // data layout live, and sets `DataHome` and the four data directories below it.
  void SetProgramDir(const std::string& dir);

  // Where the settings file is written: ProgramDir + "Tervio.ini", or the file in the
  // user's configuration directory when ProgramDir cannot be written.
  std::string SettingsFilePath() const { return settingsPath_; }
  // Where it is read: the file written last, or ProgramDir's own file when the user has
  // none yet (an installation's settings).
  std::string SettingsReadPath() const;
  // True when the settings file lives in the user's configuration directory.
  bool UsesUserConfigDir() const { return settingsPath_ != ProgramDir + kSettingsFileName; }

  // Fills the settings and the caption table from the settings file, or from the built-in
  // defaults when there is none or it cannot be read (then the language follows the user's
  // locale, see LocaleLanguage). An installed program creates the data layout under the
  // user's data directory first. Returns the messages to show (a settings file that cannot
  // be read, with the reason; a temporary directory that cannot be created); reading goes
  // on after them.
  std::vector<std::string> ReadSettings();

  // Reads the project list of the settings file into ProjectNames/ProjectPaths. Returns 2
  // when at least one project was read, else 0.
  int32_t ReadProjectList();

  // Writes the settings file when UpdateIni is set, keeping every line it does not own.
  // Set CodePage to the map window's code page before. Fails, naming the file and the
  // system's reason, when the file cannot be written, or when the file there cannot be read
  // (it is then left as it is); with UpdateIni off nothing is written.
  Error WriteSettings() const;

  // Finds a layer or table file named in a project: the path itself when the file exists,
  // else its file name in the kind's directories (kind 0: SavedVectorDir, DataVectorDir;
  // kind 1: SavedVectorDir, SavedTableDir, DataVectorDir; kind 2: SavedTableDir,
  // DataTableDir). Names are matched exactly first, then without regard to letter case.
  // Returns the native path found, an empty string when none, and the path unchanged for
  // any other kind.
  std::string ResolveDataFile(int32_t kind, const std::string& path) const;
  // The one lookup of the files a project names, for the viewer and tervio-tool alike: as
  // ResolveDataFile, but before the kind's directories the project's own directory and the
  // data directories of the tree it lies in ("../Vector/" for layers, "../Table/" for
  // tables: a project in Data/Project finds Data/Vector and Data/Table), so a moved data
  // tree is found before any other file of the same name.
  std::string ResolveProjectFile(int32_t kind, const std::string& path,
                                 const std::string& projectPath) const;

  // Where an event's "load" and "loadJpgFile" look for a file that is not under its own
  // path, by its file name, in this order.
  std::vector<std::string> EventFileSearchDirs() const {
    return {SavedVectorDir, DataVectorDir, DataProjectDir, DataEventsDir};
  }

  // Empties the caption table, selects the first language and its two names, and fills
  // the built-in texts (Options > Language > Default).
  void LoadBuiltInCaptions();
  // The text of a caption entry in the current language.
  const std::string& CaptionText(int entry) const { return Captions.Text(entry, LanguageIndex); }

  // The current settings written as an INI into `ini` (used by WriteSettings).
  void StoreInto(IniFile& ini) const;

  // Caption table: program-wide, filled with the settings.
  CaptionTable Captions;

  uint8_t LanguageIndex = 0;
  std::string FirstLanguageName = "English";
  std::string SecondLanguageName = "Czech";
  std::string ProjectDir;
  std::string VectorDir;
  std::string TableDir;
  std::string SavedVectorDir;
  std::string SavedTableDir;
  std::string SavedProjectDir;
  // Where the layer file dialogs start: the directory of the last layer file opened or
  // added, and of the last layer saved as .tvo ([Paths] openLayer, saveLayer; empty: not
  // yet, the dialogs start in VectorDir).
  std::string LastLayerOpenDir;
  std::string LastLayerSaveDir;
  std::string VersionText = "ver 1.6";
  std::string TitlePrefix = "TervioLT ";
  std::array<std::string, 3> HelpProgram;    // help keys 1..3
  std::array<std::string, 3> HelpParameter;  // parameters of help keys 1..3
  std::string EventDir;
  std::string EventFileName = "event.mon";
  std::string TempDir;
  bool UpdateIni = true;
  bool NoConfig = false;
  bool EventSingleFile = true;
  bool EventRepeat = false;
  bool EventReloadProject = false;
  int32_t CodePage = 0;
  int32_t EventFileCount = 0;
  int32_t EventInterval = 3;
  int32_t EventListMaxRows = 100;
  std::vector<std::string> ProjectNames;
  std::vector<std::string> ProjectPaths;
  std::vector<std::string> WorkList;

  // The fixed data layout under `DataHome`: the program directory, or the user's data
  // directory for an installed program (the only case in which the program creates it).
  std::string ProgramDir;
  std::string DataHome;
  std::string DataVectorDir;
  std::string DataTableDir;
  std::string DataProjectDir;
  std::string DataEventsDir;

 private:
  void ResetToDefaults();
  std::string settingsPath_;
};

// The file named on the command line: all arguments (without the program name) joined
// with single blanks, trimmed, as a native path.
std::string CommandLineFile(const std::vector<std::string>& args);
std::string CommandLineFile(int argc, const char* const* argv);

// How the start file is opened: ".shp"/".tvo" and the vector formats the file dialogs offer
// (".gpkg", ".geojson", ..., any letter case) as a layer; ".hgf"/".hge" as a project when the
// file exists; anything else not at all.
StartFileKind ClassifyStartFile(const std::string& file);

// The user's configuration directory for Tervio: $XDG_CONFIG_HOME/tervio when that is an
// absolute path, else ~/.config/tervio; with a trailing "/".
std::string UserConfigDir();
// The user's data directory for Tervio: $XDG_DATA_HOME/tervio when that is an absolute
// path, else ~/.local/share/tervio; with a trailing "/".
std::string UserDataDir();

// The caption language the user's locale asks for: 1 (Czech) for a Czech locale ("cs",
// "cs_CZ.UTF-8", ...), else 0 (English). The locale of messages decides, as for every
// program: LC_ALL, else LC_MESSAGES, else LANG. When that is set and is not "C" or "POSIX",
// a LANGUAGE priority list ("de:cs:en") is read first: its first Czech or English entry
// decides.
uint8_t LocaleLanguage();

}  // namespace tervio
