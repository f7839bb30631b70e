/*
 * Implements the ASCII export and import commands. Each asks for a file, runs the work under
 * WithProgress and reports a failure in a message box that carries the file dialog's title. The
 * import goes through ImportAsciiFile, which can also be called with a file name and no dialog.
 */
#include "ui/digitize/ascii_commands.h"

#include <QCursor>

#include <algorithm>

#include "core/events/ascii_import.h"
#include "core/events/event_host.h"
#include "core/formats/ascii/ascii_export.h"
#include "core/io/paths.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/map/view_map.h"
#include "ui/project/gauge.h"

namespace tervio {

namespace {

// Drops the '&' accelerator marks, so a caption such as "&Export" reads "Export" as a dialog
// title.
std::string Caption(App& app, const char* name) {
  std::string s = app.Message("TAction", name);
  std::erase(s, '&');
  return s;
}

// Layers made by the import take the label font new layers get.
class ImportHost : public EventHost {
 public:
  // The font is kept as a copy taken when the host is made, and every layer created by the import
  // gets it.
  explicit ImportHost(const Font& font) : font_(font) {}
  Font LabelFont() override { return font_; }

 private:
  Font font_;
};

// Runs the work under the hourglass with the progress window captioned by the message
// `progress` and the file's name; the work reports percentages.
template <class Work>
auto WithProgress(App& app, const char* progress, const std::string& file, Work work) {
  // The wait cursor and the progress scope are destroyed when the work returns or throws, so the
  // cursor is restored however the work ends. The scope is declared with a range of 100, and the
  // callback passes each percentage straight to it as the step.
  WaitCursor wait;
  ProgressScope scope(app, app.Message("TAction", progress) + FileNameOf(file), 100);
  return work([&scope](int32_t percent) { scope.SetStep(percent); });
}

}  // namespace

void ExportAsciiCommand(App& app) {
  LayerList& map = app.Map;
  if (map.LayerCount() == 0) return;
  // Exports the current layer when that index is valid, else layer 0; an empty map returned above.
  const TShapeGeo& layer = map.Layer(map.ValidLayer(map.CurrentLayer) ? map.CurrentLayer : 0);
  FileDialogRequest r;
  r.Title = Caption(app, "ExportAsciiTitle");
  r.Directory = app.Settings.VectorDir;
  // The proposed name is based on the layer's file name, or on its layer name when it has no file.
  r.FileName = AsciiProposedName(layer.FileName.empty() ? layer.LayerName : layer.FileName);
  r.DefaultExtension = "e01";
  r.Filter =
      "Format Events(*.e01) |*.e01|Format Import(*.d01)|*.d01|Format Import(*.d02: poly/line -> "
      "point)|*.d02";
  r.ConfirmOverwrite = true;
  const auto file = app.Dialog().SaveFile(r);
  if (!file) return;
  const Error e = WithProgress(app, "ExportAsciiProgress", *file, [&](const AsciiProgress& p) {
    return ExportAscii(layer, *file, p);
  });
  // The message puts the failure text, the file and the reason on separate lines.
  if (e.Failed())
    app.Dialog().Message(
        MessageKind::Error, r.Title,
        app.Message("TAction", "ExportAsciiFailed") + "\n" + *file + "\n" + e.Reason());
}

void ImportAsciiCommand(App& app) {
  FileDialogRequest r;
  r.Title = Caption(app, "ImportAsciiTitle");
  r.Directory = app.Settings.VectorDir;
  r.DefaultExtension = "e01";
  r.Filter =
      "Format Events(*.e01) |*.e01|Format Import(*.d01)|*.d01|Import(*.d02: poly/line -> "
      "point)|*.d02";
  const auto file = app.Dialog().OpenFile(r);
  if (!file) return;
  const AsciiImportResult result = ImportAsciiFile(app, *file);
  if (!result.Ok)
    app.Dialog().Message(
        MessageKind::Error, r.Title,
        app.Message("TAction", "ImportAsciiFailed") + "\n" + *file + "\n" + result.Message);
}

AsciiImportResult ImportAsciiFile(App& app, const std::string& file) {
  ImportHost host(app.Map.NewLayerFont);
  const AsciiImportResult result =
      WithProgress(app, "ImportAsciiProgress", file,
                   [&](const AsciiProgress& p) { return ImportAscii(app.Map, host, file, p); });
  // Only a successful import with a map window that exists but is hidden shows it and fits the
  // map; without a map window this step is skipped.
  if (result.Ok && app.ViewMap && !app.ViewMap->isVisible()) {
    // The first layer of an empty map: show the map window and fit the map to it.
    app.ViewMap->ShowAndRaise();
    app.Map.FullMap(0);
  }
  return result;
}

}  // namespace tervio
