#include "core/settings/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/io/ini_file.h"
#include "core/io/paths.h"
#include "core/map/layer_open.h"
#include "core/text/encoding.h"

namespace tervio {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLanguage = "Language";
constexpr const char* kPaths = "Paths";
constexpr const char* kGeneral = "General";
constexpr const char* kProjects = "Projects";

// Texts of the settings file are UTF-8 when valid UTF-8, else Windows-1250; kept as UTF-8.
std::string DecodeSettingsText(std::string_view bytes) {
  return ToUtf8(DecodeCanvasText(bytes));
}

std::string GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// A string setting where a missing or empty value takes the default.
std::string StringOr(const IniFile& ini, const char* section, const std::string& key,
                     const std::string& def) {
  std::string value = ini.ReadString(section, key);
  return Trim(value).empty() ? def : value;
}

// A directory setting: native form; the default when missing or empty.
std::string DirectoryOr(const IniFile& ini, const char* section, const char* key,
                        const std::string& def) {
  const std::string value = std::string(Trim(ini.ReadString(section, key)));
  return value.empty() ? def : NativePath(value);
}

// A directory that, by the file system layout of Linux, no program writes into at run
// time: everything below /usr and /opt, where packages install their programs.
bool IsSystemDirectory(const std::string& dir) {
  return dir.starts_with("/usr/") || dir.starts_with("/opt/");
}

// $VARIABLE/tervio/ when the variable holds an absolute path, else $HOME/<fallback>/tervio/.
std::string UserDirectory(const char* variable, const char* fallback) {
  std::string base = GetEnv(variable);
  if (base.empty() || base[0] != '/') {
    std::string home = GetEnv("HOME");
    if (home.empty()) {
      if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir ? pw->pw_dir : "";
    }
    base = WithTrailingSeparator(home) + fallback;
  }
  return WithTrailingSeparator(base) + "tervio/";
}

// The language named by a locale or language name ("cs_CZ.UTF-8", "cs", "en_GB"): 1 for
// Czech, 0 for English, -1 for any other.
int LanguageOfLocaleName(std::string_view name) {
  const std::string language = AsciiLower(name.substr(0, name.find_first_of("_.@")));
  if (language == "cs") return 1;
  if (language == "en") return 0;
  return -1;
}

// Creates the directory with its parents; a failure names it and gives the system's reason.
Error CreateDirectories(const std::string& dir) {
  const std::string failed = "Cannot create directory \"" + dir + "\"";
  if (HasDriveLetter(dir)) return Error::Fail(failed);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (DirectoryExists(dir)) return {};
  return Error::Fail(ec ? failed + ": " + ec.message() : failed);
}

// Index i when `key` is "<prefix>i" with i written as plain decimal (no sign, no leading
// zero), else 0.
int64_t NumberedKeyIndex(const std::string& key, std::string_view prefix) {
  const std::string lower = AsciiLower(key);
  if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string digits = lower.substr(prefix.size());
  if (digits.size() > 10 || digits[0] == '0') return 0;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

TgF::TgF() = default;

std::string TgF::ProgramDirFor(const std::string& executablePath) {
  std::error_code ec;
  const std::string home = GetEnv("TERVIO_HOME");
  fs::path dir;
  if (!home.empty()) {
    dir = fs::absolute(fs::path(home), ec);
  } else if (!executablePath.empty()) {
    dir = fs::absolute(fs::path(executablePath), ec).parent_path();
  } else {
    dir = fs::current_path(ec);
  }
  return WithTrailingSeparator(dir.lexically_normal().string());
}

std::string TgF::CurrentExecutablePath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

void TgF::SetProgramDir(const std::string& dir) {
  ProgramDir = WithTrailingSeparator(dir);
  const bool installed = !IsDirectoryWritable(ProgramDir) || IsSystemDirectory(ProgramDir);
  DataHome = installed ? UserDataDir() : ProgramDir;
  DataVectorDir = DataHome + "Data/Vector/";
  DataTableDir = DataHome + "Data/Table/";
  DataProjectDir = DataHome + "Data/Project/";
  DataEventsDir = DataHome + "Data/Events/";
  settingsPath_ = (installed ? UserConfigDir() : ProgramDir) + kSettingsFileName;
}

std::string TgF::SettingsReadPath() const {
  if (FileExists(settingsPath_)) return settingsPath_;
  const std::string own = ProgramDir + kSettingsFileName;
  return FileExists(own) ? own : settingsPath_;
}

void TgF::ResetToDefaults() {
  LanguageIndex = 0;
  FirstLanguageName = "English";
  SecondLanguageName = "Czech";
  VersionText = "ver 1.6";
  TitlePrefix = "TervioLT ";
  HelpProgram = {};
  HelpParameter = {};
  EventDir.clear();
  EventFileName = "event.mon";
  TempDir.clear();
  LastLayerOpenDir.clear();
  LastLayerSaveDir.clear();
  UpdateIni = true;
  NoConfig = false;
  EventSingleFile = true;
  EventRepeat = false;
  EventReloadProject = false;
  CodePage = 0;
  EventFileCount = 0;
  EventInterval = 3;
  EventListMaxRows = 100;
  ProjectNames.clear();
  ProjectPaths.clear();
  WorkList.clear();
}

void TgF::LoadBuiltInCaptions() {
  Captions.LoadBuiltIn();
  LanguageIndex = 0;
  FirstLanguageName = "English";
  SecondLanguageName = "Czech";
}

std::vector<std::string> TgF::ReadSettings() {
  ResetToDefaults();
  std::vector<std::string> messages;
  // An installed program keeps its data layout in the user's data directory and makes it
  // on the first start, so the dialogs and the project lookups have it at hand.
  if (DataHome != ProgramDir) {
    for (const std::string* d : {&DataVectorDir, &DataTableDir, &DataProjectDir, &DataEventsDir})
      (void)CreateDirectories(*d);  // the dialogs and lookups work without them
  }
  const std::string path = SettingsReadPath();
  IniFile ini;
  const bool present = FileExists(path);
  const Error read = present ? ini.Load(path) : Error();
  if (!present || read.Failed()) {
    ProjectDir = VectorDir = TableDir = DataHome;
    SavedProjectDir = SavedVectorDir = SavedTableDir = DataHome;
    LoadBuiltInCaptions();
    // The very first start speaks the user's language; from then on the file decides. A
    // file that is there but cannot be read is said so, and the built-in settings serve
    // (its captions would be empty).
    LanguageIndex = LocaleLanguage();
    if (read.Failed()) messages.push_back("The settings file cannot be read\n" + read.Reason());
    return messages;
  }
  Captions.Clear();
  for (int i = 0; i < kCaptionCount; ++i) {
    const std::string n = std::to_string(i);
    if (i >= kFileCaptionCount && !ini.KeyExists(kLanguage, "fst_" + n) &&
        !ini.KeyExists(kLanguage, "nxt_" + n)) {
      for (int language : {kFirstLanguage, kSecondLanguage})
        Captions.SetText(i, language, std::string(CaptionTable::BuiltInText(i, language)));
      continue;
    }
    Captions.SetText(i, kFirstLanguage, DecodeSettingsText(ini.ReadString(kLanguage, "fst_" + n)));
    Captions.SetText(i, kSecondLanguage, DecodeSettingsText(ini.ReadString(kLanguage, "nxt_" + n)));
  }
  FirstLanguageName = DecodeSettingsText(StringOr(ini, kLanguage, "fstName", "English"));
  SecondLanguageName = DecodeSettingsText(StringOr(ini, kLanguage, "nxtName", "Czech"));
  LanguageIndex = static_cast<uint8_t>(ini.ReadInteger(kLanguage, "actual", 0) & 0xFF);
  CodePage = ini.ReadInteger(kLanguage, "cPage", 6);

  UpdateIni = ini.ReadBool(kPaths, "update", true);
  ProjectDir = DirectoryOr(ini, kPaths, "Project", DataProjectDir);
  VectorDir = DirectoryOr(ini, kPaths, "Vector", DataVectorDir);
  TableDir = DirectoryOr(ini, kPaths, "dBase", DataTableDir);
  TempDir = NativePath(Trim(ini.ReadString(kPaths, "temp")));
  LastLayerOpenDir = NativePath(Trim(ini.ReadString(kPaths, "openLayer")));
  LastLayerSaveDir = NativePath(Trim(ini.ReadString(kPaths, "saveLayer")));
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k + 1);
    HelpProgram[k] = ini.ReadString(kPaths, "hlp" + n);
    HelpParameter[k] = ini.ReadString(kPaths, "hlpPar" + n);
  }
  NoConfig = ini.ReadBool(kGeneral, "noConfig", false);

  if (!TempDir.empty() && !DirectoryExists(TempDir) && CreateDirectories(TempDir).Failed()) {
    messages.push_back("Temp directory is not valid\n\"" + TempDir +
                       "\"\nSet Temp (properties->General)!");
    TempDir.clear();
  }

  ProjectDir = WithTrailingSeparator(ProjectDir);
  VectorDir = WithTrailingSeparator(VectorDir);
  TableDir = WithTrailingSeparator(TableDir);
  SavedProjectDir = ProjectDir;
  SavedVectorDir = VectorDir;
  SavedTableDir = TableDir;
  EventInterval = 5;
  return messages;
}

int32_t TgF::ReadProjectList() {
  const std::string path = SettingsReadPath();
  if (FileExists(path)) {
    IniFile ini;
    (void)ini.Load(path);  // ReadSettings has said when the file cannot be read
    const int32_t count = ini.ReadInteger(kProjects, "count", 0);
    if (count != 0) {
      ProjectNames.clear();
      ProjectPaths.clear();
      // Visit the numbers that have a title key rather than counting up to `count`, so a
      // huge count in a damaged file costs nothing.
      std::vector<int64_t> numbers;
      for (const std::string& key : ini.Keys(kProjects)) {
        const int64_t i = NumberedKeyIndex(key, "prj_");
        if (i >= 1 && i <= count) numbers.push_back(i);
      }
      std::sort(numbers.begin(), numbers.end());
      numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
      for (int64_t i : numbers) {
        const std::string n = std::to_string(i);
        const std::string title = ini.ReadString(kProjects, "prj_" + n);
        const std::string file = ini.ReadString(kProjects, "pth_" + n);
        if (Trim(title).empty() || Trim(file).empty()) continue;
        ProjectNames.push_back(DecodeSettingsText(title));
        ProjectPaths.push_back(file);
      }
    }
  }
  return ProjectNames.empty() ? 0 : 2;
}

void TgF::StoreInto(IniFile& ini) const {
  ini.WriteString(kLanguage, "fstName", "English");
  ini.WriteString(kLanguage, "nxtName", "Czech");
  ini.WriteInteger(kLanguage, "actual", LanguageIndex);
  bool codePageWritten = false;
  for (int i = 0; i < kCaptionCount; ++i) {
    if (Captions.Text(i, kFirstLanguage).empty()) continue;
    const std::string n = std::to_string(i);
    ini.WriteString(kLanguage, "fst_" + n, Captions.Text(i, kFirstLanguage));
    ini.WriteString(kLanguage, "nxt_" + n, Captions.Text(i, kSecondLanguage));
    ini.WriteInteger(kLanguage, "cPage", CodePage);
    codePageWritten = true;
  }
  // The code page is kept even when the table has no caption to write.
  if (!codePageWritten) ini.WriteInteger(kLanguage, "cPage", CodePage);
  ini.WriteBool(kPaths, "update", UpdateIni);
  ini.WriteString(kPaths, "Project", SavedProjectDir);
  ini.WriteString(kPaths, "Vector", SavedVectorDir);
  ini.WriteString(kPaths, "dBase", SavedTableDir);
  ini.WriteString(kPaths, "temp", TempDir);
  if (!LastLayerOpenDir.empty()) ini.WriteString(kPaths, "openLayer", LastLayerOpenDir);
  if (!LastLayerSaveDir.empty()) ini.WriteString(kPaths, "saveLayer", LastLayerSaveDir);
  for (int k = 0; k < 3; ++k)
    ini.WriteString(kPaths, "hlp" + std::to_string(k + 1), HelpProgram[k]);
  for (int k = 0; k < 3; ++k) {
    ini.WriteString(kPaths, "hlpPar" + std::to_string(k + 1), HelpParameter[k]);
  }
  ini.WriteBool(kGeneral, "noConfig", NoConfig);
}

Error TgF::WriteSettings() const {
  if (!UpdateIni) return {};
  // Start from the file that was read, so lines the program does not own (the project
  // list, comments) carry over, also into a new file in the user's directory. A file that
  // is there but cannot be read is not written over: its project list would be lost.
  IniFile ini;
  const std::string readPath = SettingsReadPath();
  if (FileExists(readPath)) {
    if (Error e = ini.Load(readPath); e.Failed()) return e;
  }
  StoreInto(ini);
  const std::string dir = DirectoryOf(settingsPath_);
  if (!dir.empty() && !DirectoryExists(dir)) {
    if (Error e = CreateDirectories(dir); e.Failed()) return e;
  }
  return ini.Save(settingsPath_);
}

std::string TgF::ResolveDataFile(int32_t kind, const std::string& path) const {
  return ResolveProjectFile(kind, path, std::string());
}

std::string TgF::ResolveProjectFile(int32_t kind, const std::string& path,
                                    const std::string& projectPath) const {
  std::vector<std::string> dirs;
  if (!projectPath.empty()) {
    std::string own = DirectoryOf(NativePath(projectPath));
    if (own.empty()) own = "./";
    const auto sibling = [&own](const char* name) {
      return (fs::path(own) / ".." / name / "").lexically_normal().string();
    };
    dirs.push_back(own);
    if (kind != kResolveTable) dirs.push_back(sibling("Vector"));
    if (kind != kResolveLayer) dirs.push_back(sibling("Table"));
  }
  switch (kind) {
    case kResolveLayer:
      dirs.insert(dirs.end(), {SavedVectorDir, DataVectorDir});
      break;
    case kResolveLayerOrTable:
      dirs.insert(dirs.end(), {SavedVectorDir, SavedTableDir, DataVectorDir});
      break;
    case kResolveTable:
      dirs.insert(dirs.end(), {SavedTableDir, DataTableDir});
      break;
    default:
      return path;
  }
  const std::string native = NativePath(path);
  const std::string name = FileNameOf(native);
  if (name.empty()) return {};
  if (FileExists(native)) return native;
  if (!HasDriveLetter(native)) {
    const std::string dir = DirectoryOf(native);
    std::string found = FindFileInDirectory(dir.empty() ? std::string("./") : dir, name);
    if (!found.empty()) return found;
  }
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    std::string found = FindFileInDirectory(dir, name);
    if (!found.empty()) return found;
  }
  return {};
}

std::string CommandLineFile(const std::vector<std::string>& args) {
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += args[i];
  }
  return NativePath(Trim(joined));
}

std::string CommandLineFile(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return CommandLineFile(args);
}

StartFileKind ClassifyStartFile(const std::string& file) {
  const std::string ext = AsciiLower(ExtensionOf(file));
  const auto& datasets = DatasetExtensions();
  if (ext == ".shp" || ext == ".tvo" ||
      std::find(datasets.begin(), datasets.end(), ext) != datasets.end())
    return StartFileKind::Layer;
  if ((ext == ".hgf" || ext == ".hge") && FileExists(file)) return StartFileKind::Project;
  return StartFileKind::None;
}

std::string UserConfigDir() {
  return UserDirectory("XDG_CONFIG_HOME", ".config");
}

std::string UserDataDir() {
  return UserDirectory("XDG_DATA_HOME", ".local/share");
}

uint8_t LocaleLanguage() {
  std::string locale = GetEnv("LC_ALL");
  if (locale.empty()) locale = GetEnv("LC_MESSAGES");
  if (locale.empty()) locale = GetEnv("LANG");
  if (locale.empty() || locale == "C" || locale == "POSIX") return 0;
  const std::string priorities = GetEnv("LANGUAGE");
  for (std::size_t start = 0; start < priorities.size();) {
    const std::size_t end = std::min(priorities.find(':', start), priorities.size());
    const int language =
        LanguageOfLocaleName(std::string_view(priorities).substr(start, end - start));
    if (language >= 0) return static_cast<uint8_t>(language);
    start = end + 1;
  }
  return LanguageOfLocaleName(locale) == 1 ? 1 : 0;
}

}  // namespace tervio
