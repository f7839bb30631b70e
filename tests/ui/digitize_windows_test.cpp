// Digitizing in the viewer: the SBDigi switch and the Insert key, clicking points, lines and
// polygons on the map, the coordinate editor, saving the list, a new layer made of the points
// and points appended to a loaded layer, each ending in the structure editor.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core/base/numbers.h"
#include "core/digitize/digitize.h"
#include "core/table/hde_file.h"
#include "ui/digitize/add_in_layer.h"
#include "ui/digitize/clip_window.h"
#include "ui/digitize/edit_window.h"
#include "ui/tableforms/new_dbf.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class Digitizing : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Start();
    OpenLayer(CopyLayer("nc", home, "nc"));
  }
  TFClip& Clip() { return *app->FindWindow<TFClip>(); }
  TFEdit& Editor() { return *app->FindWindow<TFEdit>(); }
  TFAddInLay& Chooser() { return *app->FindWindow<TFAddInLay>(); }
  TFNewDbf& Structure() { return *app->FindWindow<TFNewDbf>(); }
  // The list as the list window shows it and the text file writes it.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const DigitizedPoint& p : Map().Digitized.List) lines.push_back(PointLine(p));
    return lines;
  }
  void SetLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    Map().Digitized.List = ReadPointList(text);
  }
  std::string At(int x, int y, int object, int vertex) {
    const ViewTransform& v = Layers().View;
    return PointLine(object, vertex, RoundToClick(v.ToWorldX(x), v.Scale),
                     RoundToClick(v.ToWorldY(y), v.Scale));
  }
  // Switches digitizing on and chooses the kind.
  void DigitizeKind(int32_t kind) {
    Map().SBDigi->click();
    Clip().Kinds[kind]->setChecked(true);
  }
  // Press at A, drag to B and release, click at D, right click: a triangle.
  void Triangle() {
    Drag(200, 200, 300, 200);
    LeftClick(300, 300);
    RightClick(250, 250, false);
  }
};

TEST_F(Digitizing, ButtonAndInsertKeySwitchTheWindowAndTheImageTool) {
  ASSERT_TRUE(Map().SBDigi->isEnabled());
  Map().SBDigi->click();
  EXPECT_EQ(Map().Digi.Digitizing, 1);
  EXPECT_TRUE(Clip().isVisible());
  EXPECT_FALSE(Map().SBImage->isEnabled());
  EXPECT_FALSE(Clip().ButtonSave->isEnabled());  // nothing to save yet
  EXPECT_TRUE(Map().KeyPressed(Qt::Key_Insert));
  EXPECT_EQ(Map().Digi.Digitizing, 0);
  // Delete empties the list and starts the numbering again.
  Map().Digi.ObjectNo = 4;
  SetLines({"3|0|1|2|"});
  EXPECT_TRUE(Map().KeyPressed(Qt::Key_Delete));
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Map().Digi.ObjectNo, 0);
  EXPECT_FALSE(Clip().isVisible());
  EXPECT_TRUE(Map().SBImage->isEnabled());

  // Closing the map switches digitizing off and forgets the points.
  Map().SBDigi->click();
  LeftClick(100, 100);
  ASSERT_EQ(Lines().size(), 1u);
  Clip().AddClicked();
  ASSERT_TRUE(Chooser().isVisible());
  Layers().CloseAll();
  QApplication::processEvents();
  EXPECT_EQ(Map().Digi.Digitizing, 0);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Clip().CMemo->count(), 0);
  EXPECT_FALSE(Chooser().isVisible());  // its rows named layers that are gone
  EXPECT_FALSE(Map().SBDigi->isEnabled());
  Map().DigitizeClicked();  // with no layer it stays off
  EXPECT_EQ(Map().Digi.Digitizing, 0);
}

TEST_F(Digitizing, MouseDigitizesPointsAndClosedPolygons) {
  DigitizeKind(kDigitizePoint);
  LeftClick(100, 100);
  LeftClick(120, 110);
  RightClick(130, 130, false);  // closes nothing for points
  EXPECT_EQ(Lines(), (std::vector<std::string>{At(100, 100, 0, 0), At(120, 110, 1, 0)}));
  EXPECT_EQ(Clip().CMemo->count(), 2);
  EXPECT_EQ(Clip().CMemo->currentRow(), 1);
  // The painted map shows the points in red.
  const QImage& picture = Map().Surface->Picture();
  EXPECT_EQ(picture.pixelColor(104, 100), QColor(Qt::red));

  // A change of kind asks to save the points (cancelled here) and empties the list.
  Clip().Kinds[kDigitizePolygon]->setChecked(true);
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.back().Kind, "okcancel");
  EXPECT_EQ(dialogs.Log.back().Text, "Save all coordinate into file?");
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Clip().RGObject->toolTip().toStdString(), "Mouse [L]: new point [R]: close polygon");

  EXPECT_EQ(Map().Digi.ObjectNo, 0);  // numbering starts again with the list
  Triangle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{At(200, 200, 0, 0), At(300, 200, 0, 1),
                                               At(300, 300, 0, 2), At(200, 200, 0, 2) + "\r\n"}));
  // The list box shows the closing line without its line end.
  EXPECT_EQ(Clip().CMemo->item(3)->text().toStdString(), At(200, 200, 0, 2));
  // The outline is drawn closed: red on the way back from D to A.
  EXPECT_EQ(Map().Surface->Picture().pixelColor(250, 250), QColor(Qt::red));

  // A click on a list line flashes its point for half a second: inverted during the wait,
  // as before afterwards.
  const QImage before = Map().Surface->Picture().copy();
  QColor during;
  clock.OnEvents = [&] { during = Map().Surface->Picture().pixelColor(300, 300); };
  const int64_t start = clock.TickMs();
  Clip().LineClicked(2);
  clock.OnEvents = nullptr;
  EXPECT_GE(clock.TickMs() - start, 500);
  EXPECT_NE(during, before.pixelColor(300, 300));
  EXPECT_EQ(Map().Surface->Picture(), before);

  // Clear asks first; OK empties the list and starts numbering again.
  dialogs.Confirms.push_back(true);
  Clip().ClearClicked();
  EXPECT_EQ(dialogs.Log.back().Text, "Clear all points?!");
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Map().Digi.ObjectNo, 0);
}

// A plain click (press and release at one pixel) on the first vertex adds it once: no
// zero-length first segment.
TEST_F(Digitizing, PlainClicksPlaceTheFirstVertexOnce) {
  DigitizeKind(kDigitizeLine);
  LeftClick(100, 100);
  LeftClick(150, 120);
  RightClick(150, 120, false);
  EXPECT_EQ(Lines(), (std::vector<std::string>{At(100, 100, 0, 0), At(150, 120, 0, 1)}));
  Clip().Kinds[kDigitizePolygon]->setChecked(true);
  LeftClick(200, 200);
  LeftClick(300, 200);
  LeftClick(300, 300);
  RightClick(250, 250, false);
  EXPECT_EQ(Lines(), (std::vector<std::string>{At(200, 200, 0, 0), At(300, 200, 0, 1),
                                               At(300, 300, 0, 2), At(200, 200, 0, 2) + "\r\n"}));
}

TEST_F(Digitizing, KindChangedWhileALineIsOpenStartsThePolygonAfresh) {
  DigitizeKind(kDigitizeLine);
  LeftClick(100, 100);
  LeftClick(120, 110);  // the line stays open
  Clip().Kinds[kDigitizePolygon]->setChecked(true);
  Triangle();
  // The polygon is object 0 and closes on its own first point, not the line's.
  EXPECT_EQ(Lines(), (std::vector<std::string>{At(200, 200, 0, 0), At(300, 200, 0, 1),
                                               At(300, 300, 0, 2), At(200, 200, 0, 2) + "\r\n"}));
}

TEST_F(Digitizing, CoordinateEditorNudgesEditsAddsAndDeletes) {
  DigitizeKind(kDigitizeLine);
  SetLines({"0|0|10|20|", "0|1|30|40|", "0|2|50|60|"});
  Clip().ListChanged(-1);
  EXPECT_FALSE(Editor().OpenAt(7));
  ASSERT_TRUE(Editor().OpenAt(1));
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_EQ(Editor().windowTitle().toStdString(), "Edit coordinate:0|1");
  EXPECT_EQ(Editor().Edit1->text(), "30");
  Editor().Points[0]->click();
  EXPECT_EQ(Editor().Edit2->text(), "20");  // the prior point, for looking only
  Editor().Points[1]->click();

  // A bad step becomes 0.1; a nudge then moves by it.
  Editor().EX->setText("abc");
  TFEdit::StepLeft(Editor().EX);
  EXPECT_EQ(Editor().EX->text(), "0.1");
  Editor().EY->setText("0,5");
  TFEdit::StepLeft(Editor().EY);
  EXPECT_EQ(Editor().EY->text(), "0.5");
  Editor().SBTR->click();
  EXPECT_EQ(Editor().Edit1->text(), "30.1");
  EXPECT_EQ(Editor().Edit2->text(), "40.5");
  // A bad coordinate comes back as the stored value.
  Editor().Edit2->setText("x");
  Editor().CoordinateLeft(Editor().Edit2);
  EXPECT_EQ(Editor().Edit2->text(), "40");

  Editor().Edit2->setText("41,5");
  Editor().Button1->click();
  EXPECT_EQ(Lines()[1], "0|1|30.1|41.5|");
  EXPECT_TRUE(Editor().isVisible());

  Editor().Button2->click();  // inserted before line 1 and renumbered
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0|0|10|20|", "0|1|30.1|41.5|", "0|2|30.1|41.5|",
                                               "0|3|50|60|"}));
  ASSERT_TRUE(Editor().OpenAt(3));
  Editor().Button3->click();  // the last line deleted: the new last line is selected
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Clip().CMemo->currentRow(), 2);

  // The editor stays open with the renumbered line: a second OK keeps the object whole.
  SetLines({"7|0|10|20|", "7|1|30|40|", "7|2|50|60|"});
  ASSERT_TRUE(Editor().OpenAt(1));
  Editor().Button1->click();
  Editor().Button1->click();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0|0|10|20|", "0|1|30|40|", "0|2|50|60|"}));
  EXPECT_EQ(Editor().windowTitle().toStdString(), "Edit coordinate:0|1");
}

// The coordinate editor stays above the map, but a modal dialog is never hidden under it.
TEST_F(Digitizing, CoordinateEditorGivesWayToAModalDialog) {
  DigitizeKind(kDigitizeLine);
  SetLines({"0|0|10|20|"});
  Clip().ListChanged(-1);
  ASSERT_TRUE(Editor().OpenAt(0));
  EXPECT_TRUE(Editor().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QDialog modal(&Map());
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Editor().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Editor().isVisible());
  modal.hide();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Editor().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Editor().isVisible());
}

TEST_F(Digitizing, SaveWritesTheListAsText) {
  DigitizeKind(kDigitizePolygon);
  Triangle();
  const std::string file = (home / "points.txt").string();
  dialogs.Files.push_back(file);
  ASSERT_TRUE(Clip().SaveClicked());
  EXPECT_EQ(dialogs.Log.back().Request.DefaultExtension, "TXT");
  EXPECT_TRUE(dialogs.Log.back().Request.ConfirmOverwrite);
  EXPECT_EQ(ReadFileText(file), At(200, 200, 0, 0) + "\r\n" + At(300, 200, 0, 1) + "\r\n" +
                                    At(300, 300, 0, 2) + "\r\n" + At(200, 200, 0, 2) + "\r\n\r\n");
  EXPECT_EQ(Lines().size(), 4u);  // saving keeps the list
}

TEST_F(Digitizing, NewLayerIsImportedSavedAndOpenedInTheStructureEditor) {
  app->Settings.TempDir = home.string() + "/";
  DigitizeKind(kDigitizePolygon);
  Triangle();
  // A cancelled file dialog keeps the list.
  Clip().Button3->click();
  EXPECT_EQ(Lines().size(), 4u);
  EXPECT_EQ(dialogs.Log.back().Title, "Save ... (*.tvo)");
  EXPECT_EQ(dialogs.Log.back().Request.Filter, "Tervio (*.TVO)|*.tvo");

  const std::string file = (home / "plots.tvo").string();
  dialogs.Files.push_back(file);
  Clip().Button3->click();
  ASSERT_EQ(Layers().LayerCount(), 2);
  const TShapeGeo& layer = Layers().Layer(1);
  EXPECT_EQ(layer.GeoType, kGeoPolygon);
  ASSERT_EQ(layer.GetObjectCount(), 1);
  EXPECT_EQ(layer.Geo->Vertices(0).size(), 4u);
  EXPECT_EQ(layer.FileName, file);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(fs::exists(home / "plots.dbf"));
  EXPECT_FALSE(fs::exists(home / "~imp.d01"));
  EXPECT_EQ(Layers().CurrentLayer, 1);
  EXPECT_EQ(Map().Digi.EditLayer, 1);
  EXPECT_EQ(Map().Digi.FirstNewRecord, -1);
  // Digitizing ends and the list is gone.
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Map().Digi.Digitizing, 0);
  EXPECT_FALSE(Clip().isVisible());
  // The structure editor opens on the new table.
  ASSERT_TRUE(Structure().isVisible());
  EXPECT_EQ(Structure().LayerIndex(), 1);
  EXPECT_EQ(Structure().windowTitle().toStdString(), "<Editor> database:plots.dbf");
  EXPECT_TRUE(Structure().OkClicked());
  EXPECT_FALSE(Structure().isVisible());
}

TEST_F(Digitizing, AppendedObjectsGoIntoTheChosenLayerWithBlankRecords) {
  // With points and no point layer the chooser is empty and its button disabled.
  DigitizeKind(kDigitizePoint);
  LeftClick(100, 100);
  Clip().ButtonAdd->click();
  EXPECT_TRUE(Chooser().isVisible());
  EXPECT_EQ(Chooser().LB->count(), 0);
  EXPECT_FALSE(Chooser().BAdd->isEnabled());
  Chooser().hide();

  dialogs.Confirms.push_back(false);  // not saving the point on the change of kind
  Clip().Kinds[kDigitizePolygon]->setChecked(true);
  Triangle();
  Clip().ButtonAdd->click();
  ASSERT_EQ(Chooser().LB->count(), 1);
  EXPECT_EQ(Chooser().LB->item(0)->text(), "nc.shp");
  EXPECT_TRUE(Chooser().BAdd->isEnabled());
  TShapeGeo& layer = Layers().Layer(0);
  const int32_t objects = layer.GetObjectCount();
  const int32_t records = layer.Dbf->GetRecordCount();
  std::vector<std::string> shapeSet;
  for (const char* f : {"nc.shp", "nc.shx", "nc.dbf"}) shapeSet.push_back(ReadFileText(home / f));
  Chooser().BAdd->click();
  EXPECT_FALSE(Chooser().isVisible());
  EXPECT_EQ(layer.GetObjectCount(), objects + 1);
  EXPECT_EQ(layer.Dbf->GetRecordCount(), records + 1);
  EXPECT_EQ(layer.GetLineColor(objects), layer.GetLineColor(0));
  EXPECT_EQ(Map().Digi.FirstNewRecord, records);
  EXPECT_TRUE(Lines().empty());
  // The shape layer is saved as a native layer with a table of its own beside it; the shape
  // file and its table stay byte for byte.
  EXPECT_EQ(layer.FileName, (home / "nc_shp.tvo").string());
  EXPECT_EQ(layer.Dbf->FileName, (home / "nc_shp.dbf").string());
  int k = 0;
  for (const char* f : {"nc.shp", "nc.shx", "nc.dbf"})
    EXPECT_EQ(ReadFileText(home / f), shapeSet[k++]) << f;
  EXPECT_EQ(THDEfile((home / "nc_shp.dbf").string()).GetRecordCount(), records + 1);
  ASSERT_TRUE(Structure().isVisible());
  EXPECT_EQ(Structure().windowTitle().toStdString(), "<Editor> database:nc_shp.dbf");
  // "Ok" of the structure editor ends digitizing.
  EXPECT_EQ(Map().Digi.Digitizing, 1);
  EXPECT_TRUE(Structure().OkClicked());
  EXPECT_EQ(Map().Digi.Digitizing, 0);
  EXPECT_FALSE(Clip().isVisible());
}

TEST_F(Digitizing, WindowsTakeTheCzechCaptions) {
  app->Settings.LanguageIndex = 1;
  app->ApplyCaptions();
  DigitizeKind(kDigitizeLine);
  Clip().ApplyCaptions();
  EXPECT_EQ(Clip().windowTitle().toStdString(), "Digitalizace");
  EXPECT_EQ(Clip().Kinds[2]->text().toStdString(), "Polygon");
  EXPECT_EQ(Clip().Button3->text().toStdString(), "Nová vrstva");
  EXPECT_EQ(Clip().RGObject->toolTip().toStdString(), "Myš [L]: nový bod [P]: uzavřít linii");
  Chooser().Fill(kDigitizeLine);
  Chooser().ApplyCaptions();
  EXPECT_EQ(Chooser().windowTitle().toStdString(), "Výběr vrstvy");
  SetLines({"0|0|1|2|"});
  ASSERT_TRUE(Editor().OpenAt(0));
  EXPECT_EQ(Editor().windowTitle().toStdString(), "Úprava souřadnic:0|0");
  EXPECT_EQ(Editor().Button3->text().toStdString(), "Smazat");
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
