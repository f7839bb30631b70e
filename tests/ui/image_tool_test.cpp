// The picture under the map: placing it from the map window's button and the main window's
// Add command, the frame that moves and stretches it, and the image coordinate window.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include "support/jpeg_fixture.h"
#include "ui/maptools/image_dialog.h"
#include "ui/maptools/image_tool.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class ImageToolTest : public ViewerTest {
 protected:
  std::string Picture(const std::string& name, int w, int h) {
    const std::string path = (home / name).string();
    testing_jpeg::WriteBytes(path, testing_jpeg::MakeJpeg(w, h));
    return path;
  }
  ImageTool& Tool() { return *Map().Image; }
  TFImage& Coordinates() { return *app->FindWindow<TFImage>(); }
  // A mouse event on the frame at its own point p (the global point moves with it).
  void Send(QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons) {
    QWidget* frame = Tool().BI;
    const QPoint global = frame->mapToGlobal(p);
    QMouseEvent e(type, QPointF(p), QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(frame, &e);
  }
  // Drags on the frame from its point `from` by (dx, dy); the frame moves under the mouse.
  void DragFrame(QPoint from, int dx, int dy) {
    const QPoint start = Tool().BI->mapToGlobal(from);
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    const QPoint to = Tool().BI->mapFromGlobal(start + QPoint(dx, dy));
    Send(QEvent::MouseMove, to, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Tool().BI->mapFromGlobal(start + QPoint(dx, dy)),
         Qt::NoButton);
  }
  void PlaceFromButton(const std::string& path) {
    dialogs.Files.push_back(path);
    Map().SBImage->click();
    QApplication::processEvents();
  }
};

TEST_F(ImageToolTest, ButtonPlacesAPictureOnAnEmptyMapAndDrawsIt) {
  Start();
  EXPECT_TRUE(Map().SBImage->isEnabled());
  PlaceFromButton(Picture("photo.jpg", 800, 600));
  ASSERT_FALSE(dialogs.Log.empty());
  const auto& asked = dialogs.Log.back();
  EXPECT_EQ(asked.Kind, "open");
  EXPECT_EQ(asked.Title, "Image file as background");
  EXPECT_EQ(asked.Request.Filter, "JPEG image|*.jpg");
  EXPECT_EQ(asked.Request.DefaultExtension, "JPG");
  LayerList& map = Layers();
  EXPECT_EQ(map.ImageLoaded, 1);
  EXPECT_DOUBLE_EQ(map.ImgMaxX, 10);
  EXPECT_DOUBLE_EQ(map.ImgMaxY, 7.5);
  ASSERT_EQ(map.LayerCount(), 1);
  // The picture fills its rectangle: the gradient's bottom-right corner is red and green.
  const PixelRect r = Tool().Underlay.ImgRect;
  ASSERT_GT(r.Right - r.Left, 100);
  const QColor corner = Map().Surface->Picture().pixelColor(r.Right - 3, r.Bottom - 3);
  EXPECT_GT(corner.red(), 200);
  EXPECT_GT(corner.green(), 200);
  EXPECT_LT(corner.blue(), 140);
  // The second press switches the image tool on; digitizing waits meanwhile.
  Map().SBImage->click();
  EXPECT_TRUE(Tool().Active());
  EXPECT_FALSE(Map().SBDigi->isEnabled());
  Map().SBImage->click();
  EXPECT_FALSE(Tool().Active());
}

// The image tool and digitizing wait for each other, by button and by key alike: "I" is
// the image tool's command on a placed picture, Insert the digitizing command.
TEST_F(ImageToolTest, ImageToolAndDigitizingWaitForEachOtherByButtonAndKey) {
  Start();
  PlaceFromButton(Picture("photo.jpg", 400, 300));
  ASSERT_EQ(Layers().LayerCount(), 1);
  TViewMap& m = Map();
  ASSERT_TRUE(m.Commands.Digitize->isEnabled());
  EXPECT_TRUE(m.KeyPressed(Qt::Key_I));
  ASSERT_TRUE(Tool().Active());
  EXPECT_FALSE(m.Commands.Digitize->isEnabled());
  EXPECT_FALSE(m.SBDigi->isEnabled());
  m.KeyPressed(Qt::Key_Insert);
  EXPECT_EQ(m.Digi.Digitizing, 0);
  EXPECT_TRUE(m.KeyPressed(Qt::Key_I));
  ASSERT_FALSE(Tool().Active());
  EXPECT_TRUE(m.SBDigi->isEnabled());

  m.KeyPressed(Qt::Key_Insert);
  ASSERT_EQ(m.Digi.Digitizing, 1);
  EXPECT_FALSE(m.Commands.Image->isEnabled());
  EXPECT_FALSE(m.SBImage->isEnabled());
  m.KeyPressed(Qt::Key_I);
  EXPECT_FALSE(Tool().Active());
  m.KeyPressed(Qt::Key_Insert);
  EXPECT_EQ(m.Digi.Digitizing, 0);
  EXPECT_TRUE(m.SBImage->isEnabled());
}

TEST_F(ImageToolTest, DraggedAndStretchedFrameBecomesTheExtentOnDoubleClick) {
  Start();
  PlaceFromButton(Picture("photo.jpg", 800, 600));
  LayerList& map = Layers();
  const double before[4] = {map.ImgMinX, map.ImgMinY, map.ImgMaxX, map.ImgMaxY};
  ASSERT_TRUE(Map().KeyPressed(Qt::Key_I));
  ASSERT_TRUE(Tool().Active());
  const PixelRect r = Tool().Underlay.ImgRect;
  EXPECT_EQ(Tool().BI->geometry(), QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
  // Switching the tool off without a double click changes nothing.
  DragFrame(QPoint(50, 50), 30, 10);
  ASSERT_TRUE(Map().KeyPressed(Qt::Key_I));
  EXPECT_FALSE(Tool().BI->isVisible());
  EXPECT_EQ(map.ImgMinX, before[0]);
  EXPECT_EQ(map.ImgMaxY, before[3]);

  ASSERT_TRUE(Map().KeyPressed(Qt::Key_I));
  const QRect start = Tool().BI->geometry();
  DragFrame(QPoint(60, 60), 40, 20);  // move inside
  EXPECT_EQ(Tool().BI->geometry(), start.translated(40, 20));
  const QRect moved = Tool().BI->geometry();
  DragFrame(QPoint(moved.width() - 2, moved.height() - 2), 50, -30);  // bottom-right handle
  const QRect frame = Tool().BI->geometry();
  EXPECT_EQ(frame.topLeft(), moved.topLeft());
  EXPECT_EQ(frame.width(), moved.width() + 50);
  EXPECT_EQ(frame.height(), moved.height() - 30);
  Send(QEvent::MouseButtonDblClick, QPoint(20, 20), Qt::LeftButton);
  QApplication::processEvents();

  EXPECT_FALSE(Tool().Active());
  const ViewTransform& v = map.View;
  EXPECT_DOUBLE_EQ(map.ImgMinX, v.ToWorldX(frame.left()));
  EXPECT_DOUBLE_EQ(map.ImgMaxX, v.ToWorldX(frame.left() + frame.width()));
  EXPECT_DOUBLE_EQ(map.ImgMaxY, v.ToWorldY(frame.top()));
  EXPECT_DOUBLE_EQ(map.ImgMinY, v.ToWorldY(frame.top() + frame.height()));
  // The outline layer moved with it, the picture is drawn into the frame's place and the
  // coordinate window shows the new extent.
  const Bounds b = map.Layer(0).GetBounds(0);
  EXPECT_NEAR(b.MinX, map.ImgMinX, 1e-9);
  EXPECT_NEAR(b.MaxY, map.ImgMaxY, 1e-9);
  EXPECT_EQ(Tool().Underlay.ImgRect.Left, frame.left());
  EXPECT_EQ(Tool().Underlay.ImgRect.Bottom, frame.top() + frame.height());
  EXPECT_TRUE(Coordinates().isVisible());
  EXPECT_EQ(Coordinates().ELeft->text().toStdString(), ImageExtentText(map.ImgMinX));
}

TEST_F(ImageToolTest, CoordinateWindowTakesNumbersAndRefusesTheRest) {
  Start();
  PlaceFromButton(Picture("photo.jpg", 600, 800));
  LayerList& map = Layers();
  EXPECT_DOUBLE_EQ(map.ImgMaxX, 7.5);
  TFImage& w = Coordinates();
  w.Fill();
  EXPECT_EQ(w.ETop->text(), "10");
  w.ELeft->setText("2,5");  // a decimal comma is read as a point
  w.EditFinished(0);
  EXPECT_DOUBLE_EQ(map.ImgMinX, 2.5);
  EXPECT_EQ(w.ELeft->text(), "2.5");
  EXPECT_NEAR(map.Layer(0).GetBounds(0).MinX, 2.5, 1e-9);
  w.ERight->setText("abc");
  w.EditFinished(2);
  EXPECT_EQ(w.ERight->text(), "7.5");
  EXPECT_DOUBLE_EQ(map.ImgMaxX, 7.5);
  // A right edge left of the left one would flatten the outline: refused the same way.
  w.ERight->setText("1");
  w.EditFinished(2);
  EXPECT_EQ(w.ERight->text(), "7.5");
  EXPECT_DOUBLE_EQ(map.ImgMaxX, 7.5);
  // Leaving an edit untouched keeps a national grid coordinate exactly.
  map.ImgMinX = -742316.37;
  w.Fill();
  w.EditFinished(0);
  EXPECT_EQ(map.ImgMinX, -742316.37);
}

TEST_F(ImageToolTest, AddCommandPlacesThePictureAndSavesItsOutline) {
  Start();
  OpenLayer(CopyLayer("nc", home / "layers", "nc"));
  const std::string vectorDir = app->Settings.VectorDir;
  const std::string picture = Picture("Ortho.jpg", 320, 240);
  dialogs.Files.push_back(picture);
  Main().AddMM->trigger();
  QApplication::processEvents();
  EXPECT_NE(dialogs.Log.back().Request.Filter.find("JPEG image|*.jpg"), std::string::npos);
  LayerList& map = Layers();
  EXPECT_EQ(map.ImageLoaded, 1);
  ASSERT_EQ(map.LayerCount(), 2);
  EXPECT_TRUE(IsOutlineLayer(map.Layer(0)));  // under the county layer
  EXPECT_TRUE(fs::exists(home / "ortho_jpg.tvo"));
  EXPECT_EQ(app->Settings.VectorDir, vectorDir);

  // An outline that cannot be written is named in a message; the picture stays placed.
  fs::create_directories(home / "blocked" / "pic_jpg.tvo");  // a directory in the way
  dialogs.Files.push_back(Picture("blocked/pic.jpg", 64, 48));
  Main().AddMM->trigger();
  QApplication::processEvents();
  ASSERT_EQ(dialogs.Log.back().Kind, "message");
  EXPECT_EQ(dialogs.Log.back().Text.rfind(
                "Don't save boundFile\n" + (home / "blocked" / "pic_jpg.tvo").string(), 0),
            0u)
      << dialogs.Log.back().Text;
  EXPECT_EQ(map.ImageLoaded, 1);

  // A damaged picture gives the message, never a crash, and the picture placed stays.
  const std::string placed = map.ImageFile;
  const std::string bad = (home / "bad.jpg").string();
  auto bytes = testing_jpeg::MakeJpeg(320, 240);
  bytes.resize(bytes.size() * 2 / 3);
  testing_jpeg::WriteBytes(bad, bytes);
  dialogs.Files.push_back(bad);
  Main().AddMM->trigger();
  QApplication::processEvents();
  ASSERT_EQ(dialogs.Log.back().Kind, "message");
  EXPECT_EQ(dialogs.Log.back().Text.rfind("Wrong JPEG file !", 0), 0u) << dialogs.Log.back().Text;
  EXPECT_EQ(map.ImageLoaded, 1);
  EXPECT_EQ(map.ImageFile, placed);
  EXPECT_TRUE(Map().Image->Underlay.HasPicture());
  EXPECT_EQ(map.LayerCount(), 2);
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
