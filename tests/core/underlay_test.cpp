#include "core/project/underlay.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/formats/native/native_file.h"
#include "core/io/file_io.h"
#include "dbf_builder.h"
#include "support/jpeg_fixture.h"
#include "support/recording_canvas.h"

namespace tervio {
namespace {

using testing_jpeg::MakeJpeg;

// --- Decoding ---

TEST(JpegScale, SmallestEighthThatFillsTheNeed) {
  struct Case {
    int32_t w, h, needW, needH, scale;
  } cases[] = {
      {8000, 6000, 1920, 1080, 2},   // 2000 x 1500 already fills the width
      {8000, 6000, 3840, 2160, 3},   // twice the screen: 3000 x 2250 fills its height
      {7746, 5164, 3840, 2160, 4},   // a 40-megapixel photo
      {1000, 800, 1920, 1080, 8},    // smaller than the screen: full size
      {16000, 1000, 1920, 1080, 1},  // a long strip: its width fills the screen at 1/8
      {1000, 16000, 1920, 1080, 1},  // a tall one: its height does
      {8000, 6000, 0, 0, 8},         // no need given: full size
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseJpegScale(c.w, c.h, c.needW, c.needH), c.scale) << c.w << "x" << c.h;
}

TEST(JpegDecode, ScaledDecodeGivesTheScaledSize) {
  const auto bytes = MakeJpeg(800, 600);
  const JpegReadResult full = DecodeJpeg(bytes, 0, 0);
  ASSERT_TRUE(full.Failure.Ok()) << full.Failure.Reason();
  EXPECT_EQ(full.Image.Width, 800);
  EXPECT_EQ(full.Image.Height, 600);
  const JpegReadResult quarter = DecodeJpeg(bytes, 200, 100);
  ASSERT_TRUE(quarter.Failure.Ok());
  EXPECT_EQ(quarter.ScaleEighths, 2);
  EXPECT_EQ(quarter.Image.Width, 200);
  EXPECT_EQ(quarter.Image.Height, 150);
  EXPECT_EQ(quarter.SourceWidth, 800);
  // The gradient survives: red grows to the right, green downwards.
  const uint8_t* topLeft = quarter.Image.Row(0);
  const uint8_t* bottomRight = quarter.Image.Row(149) + 199 * 3;
  EXPECT_LT(topLeft[0], 20);
  EXPECT_GT(bottomRight[0], 235);
  EXPECT_GT(bottomRight[1], 235);
  // Progressive pictures decode too.
  const JpegReadResult progressive = DecodeJpeg(MakeJpeg(64, 48, 80, true), 0, 0);
  EXPECT_TRUE(progressive.Failure.Ok()) << progressive.Failure.Reason();
}

// Damaged files give a reason and no picture, never a crash or a grey half-picture.
TEST(JpegDecode, DamagedFilesAreRefusedWithAReason) {
  const auto good = MakeJpeg(320, 240);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not a jpeg", {'G', 'I', 'F', '8', '9', 'a'}});
  cases.push_back({"header only", {good.begin(), good.begin() + 20}});
  cases.push_back({"truncated", {good.begin(), good.begin() + good.size() / 2}});
  auto corrupt = good;
  // The frame header (SOF0) claims 0 rows.
  for (size_t i = 2; i + 8 < corrupt.size(); ++i)
    if (corrupt[i] == 0xFF && corrupt[i + 1] == 0xC0) {
      corrupt[i + 5] = corrupt[i + 6] = 0;
      break;
    }
  cases.push_back({"zero height", corrupt});
  auto garbage = good;
  for (size_t i = good.size() / 3; i < good.size() - 2; ++i) garbage[i] = 0xFF;  // markers only
  cases.push_back({"garbage data", garbage});
  for (const Case& c : cases) {
    const JpegReadResult r = DecodeJpeg(c.bytes, 0, 0);
    EXPECT_TRUE(r.Failure.Failed()) << c.name;
    EXPECT_FALSE(r.Failure.Reason().empty()) << c.name;
    EXPECT_TRUE(r.Image.IsEmpty()) << c.name;
  }
  EXPECT_NE(DecodeJpeg(cases[3].bytes, 0, 0).Failure.Reason().find("ends"), std::string::npos);
}

TEST(JpegDecode, AbsurdSizesAreRefusedBeforeAllocating) {
  auto bytes = MakeJpeg(64, 64);
  // The frame header claims 60000 x 60000 pixels.
  for (size_t i = 2; i + 8 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      bytes[i + 5] = bytes[i + 7] = 0xEA;
      bytes[i + 6] = bytes[i + 8] = 0x60;
      break;
    }
  JpegLimits limits;
  limits.MaxSourcePixels = 100'000'000;
  const JpegReadResult r = DecodeJpeg(bytes, 0, 0, limits);
  ASSERT_TRUE(r.Failure.Failed());
  EXPECT_NE(r.Failure.Reason().find("too large"), std::string::npos) << r.Failure.Reason();
  EXPECT_EQ(r.SourceWidth, 60000);
}

// --- Placement ---

class UnderlayTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    map.SetWindowSize(400, 300);
    map.ScreenW = 400;
    map.ScreenH = 300;
  }
  std::string Picture(const std::string& name, int w, int h) {
    const std::string path = Path(name);
    testing_jpeg::WriteBytes(path, MakeJpeg(w, h));
    return path;
  }
  LayerList map;
  RasterUnderlay underlay;
};

TEST_F(UnderlayTest, FirstPictureOnAnEmptyMapSpansTenUnits) {
  struct Case {
    int w, h;
    double maxX, maxY;
  } cases[] = {{800, 600, 10, 7.5}, {600, 800, 7.5, 10}, {500, 500, 10, 10}};
  for (const Case& c : cases) {
    map.CloseAll();
    const ImageLoadResult r = LoadImage(map, underlay, Picture("p.jpg", c.w, c.h));
    ASSERT_EQ(r.Status, ImageLoadStatus::Ok) << r.Reason;
    EXPECT_TRUE(r.FirstPicture);
    EXPECT_EQ(map.ImageLoaded, 1);
    EXPECT_EQ(map.ImageShown, 1);
    EXPECT_EQ(map.Busy, 0);
    EXPECT_DOUBLE_EQ(map.ImgMinX, 0);
    EXPECT_DOUBLE_EQ(map.ImgMinY, 0);
    EXPECT_DOUBLE_EQ(map.ImgMaxX, c.maxX) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(map.ImgMaxY, c.maxY) << c.w << "x" << c.h;
    // The outline layer: one rectangle over the extent, recognised by its file name.
    ASSERT_EQ(map.LayerCount(), 1);
    const TShapeGeo& outline = map.Layer(0);
    EXPECT_EQ(outline.GeoType, kGeoPolygon);
    EXPECT_EQ(FindOutlineLayer(map), 0);
    EXPECT_EQ(outline.GetObjectCount(), 1);
    const Bounds b = outline.GetBounds(0);
    EXPECT_DOUBLE_EQ(b.MaxX, c.maxX);
    EXPECT_DOUBLE_EQ(b.MaxY, c.maxY);
    EXPECT_EQ(outline.Geo->Store.GetLabel(0), "p.jpg");
  }
}

TEST_F(UnderlayTest, PictureOverLayersTakesTheMapExtentAndGoesToTheBottom) {
  auto roads = std::make_unique<TShapeGeo>("roads", LayerStyle{});
  ASSERT_TRUE(roads->AddObjectFromText("100|200|300|250|", kGeoPolyline));
  auto rivers = std::make_unique<TShapeGeo>("rivers", LayerStyle{});
  ASSERT_TRUE(rivers->AddObjectFromText("120|180|140|400|", kGeoPolyline));
  map.View.ResetMapExtent();
  map.AppendLayer(std::move(roads));
  map.AppendLayer(std::move(rivers));
  map.Busy = 0;
  map.FullMap(0);
  ASSERT_EQ(LoadImage(map, underlay, Picture("ortho.JPG", 64, 48)).Status, ImageLoadStatus::Ok);
  EXPECT_DOUBLE_EQ(map.ImgMinX, 100);
  EXPECT_DOUBLE_EQ(map.ImgMinY, 180);
  EXPECT_DOUBLE_EQ(map.ImgMaxX, 300);
  EXPECT_DOUBLE_EQ(map.ImgMaxY, 400);
  ASSERT_EQ(map.LayerCount(), 3);
  EXPECT_EQ(FindOutlineLayer(map), 0);
  EXPECT_EQ(map.Layer(1).LayerName, "roads");
  EXPECT_EQ(map.Layer(2).LayerName, "rivers");

  // A second picture keeps the extent and only replaces the picture and the name.
  map.ImgMinX = 150;  // the user moved the picture
  const ImageLoadResult second = LoadImage(map, underlay, Picture("other.jpg", 30, 90));
  ASSERT_EQ(second.Status, ImageLoadStatus::Ok);
  EXPECT_FALSE(second.FirstPicture);
  EXPECT_EQ(map.LayerCount(), 3);
  EXPECT_DOUBLE_EQ(map.ImgMinX, 150);
  EXPECT_EQ(map.Layer(0).LayerName, "other.jpg");
  EXPECT_EQ(underlay.SourceHeight(), 90);

  // Removing the outline layer switches the picture off.
  map.DeleteLayer(0);
  EXPECT_EQ(map.ImageLoaded, 0);
  EXPECT_EQ(map.ImageShown, 0);
}

// A picture that does not decode changes nothing: on an empty map nothing is placed, and a
// picture already placed stays with its file, extent, outline and decoded pixels.
TEST_F(UnderlayTest, WrongPictureKeepsWhatWasPlaced) {
  const std::string bad = Path("bad.jpg");
  auto bytes = MakeJpeg(100, 100);
  bytes.resize(bytes.size() / 2);
  testing_jpeg::WriteBytes(bad, bytes);
  const ImageLoadResult r = LoadImage(map, underlay, bad);
  EXPECT_EQ(r.Status, ImageLoadStatus::WrongJpeg);
  EXPECT_FALSE(r.Reason.empty());
  EXPECT_EQ(map.ImageLoaded, 0);
  EXPECT_EQ(map.LayerCount(), 0);

  const std::string good = Picture("good.jpg", 80, 60);
  ASSERT_EQ(LoadImage(map, underlay, good).Status, ImageLoadStatus::Ok);
  const double maxX = map.ImgMaxX;
  for (const std::string& wrong : {bad, Path("missing.jpg")}) {
    EXPECT_EQ(LoadImage(map, underlay, wrong).Status, ImageLoadStatus::WrongJpeg);
    EXPECT_EQ(map.ImageLoaded, 1);
    EXPECT_EQ(map.ImageShown, 1);
    EXPECT_EQ(map.ImageFile, good);
    EXPECT_DOUBLE_EQ(map.ImgMaxX, maxX);
    EXPECT_EQ(map.LayerCount(), 1);
    EXPECT_TRUE(underlay.HasPicture());
    EXPECT_EQ(underlay.SourceWidth(), 80);
  }
}

// The outline of a picture over a national grid keeps every digit of the map's extent.
TEST_F(UnderlayTest, OutlineKeepsEveryDigitOfTheExtent) {
  auto parcels = std::make_unique<TShapeGeo>("parcels", LayerStyle{});
  ASSERT_TRUE(
      parcels->AddObjectFromText("-742000.5|-1045600.25|-741000.125|-1044503.75|", kGeoPolyline));
  map.View.ResetMapExtent();
  map.AppendLayer(std::move(parcels));
  map.Busy = 0;
  map.FullMap(0);
  ASSERT_EQ(LoadImage(map, underlay, Picture("ortho.jpg", 64, 48)).Status, ImageLoadStatus::Ok);
  const Bounds b = map.Layer(0).GetBounds(0);
  EXPECT_EQ(b.MinX, -742000.5);
  EXPECT_EQ(b.MinY, -1045600.25);
  EXPECT_EQ(b.MaxX, -741000.125);
  EXPECT_EQ(b.MaxY, -1044503.75);
  EXPECT_EQ(map.ImgMinY, -1045600.25);
  EXPECT_EQ(map.ImgMaxY, -1044503.75);
}

// The frame dragged to a new screen rectangle moves the extent and the outline together.
TEST_F(UnderlayTest, FrameBecomesTheExtentAndMovesTheOutline) {
  ASSERT_EQ(LoadImage(map, underlay, Picture("p.jpg", 800, 600)).Status, ImageLoadStatus::Ok);
  const ViewTransform& v = map.View;
  const PixelRect before = v.ScreenBox(map.ImgMinX, map.ImgMinY, map.ImgMaxX, map.ImgMaxY);
  // Moved 40 pixels right and 20 down, and 60 pixels wider.
  const int32_t left = before.Left + 40, top = before.Top + 20;
  const int32_t width = before.Right - before.Left + 60, height = before.Bottom - before.Top;
  ImageExtentFromFrame(map, left, top, width, height);
  RescaleOutline(map);
  EXPECT_DOUBLE_EQ(map.ImgMinX, v.ToWorldX(left));
  EXPECT_DOUBLE_EQ(map.ImgMaxX, v.ToWorldX(left + width));
  EXPECT_DOUBLE_EQ(map.ImgMaxY, v.ToWorldY(top));
  EXPECT_DOUBLE_EQ(map.ImgMinY, v.ToWorldY(top + height));
  EXPECT_GT(map.ImgMaxX - map.ImgMinX, 10.0);
  const Bounds b = map.Layer(0).GetBounds(0);
  EXPECT_NEAR(b.MinX, map.ImgMinX, 1e-9);
  EXPECT_NEAR(b.MaxX, map.ImgMaxX, 1e-9);
  EXPECT_NEAR(b.MinY, map.ImgMinY, 1e-9);
  EXPECT_NEAR(b.MaxY, map.ImgMaxY, 1e-9);
  // The picture is drawn into the frame's rectangle.
  RecordingCanvas canvas(400, 300);
  underlay.Draw(canvas, v, map.ImgMinX, map.ImgMinY, map.ImgMaxX, map.ImgMaxY);
  EXPECT_EQ(underlay.ImgRect.Left, left);
  EXPECT_EQ(underlay.ImgRect.Top, top);
  EXPECT_EQ(underlay.ImgRect.Right, left + width);
  EXPECT_EQ(underlay.ImgRect.Bottom, top + height);
}

// The stretched copy is rebuilt when the zoom changes its size, not on a plain repaint or a
// pan; a deep zoom resamples only the visible part.
TEST_F(UnderlayTest, StretchedCopyFollowsTheZoomOnly) {
  RgbImage picture;
  picture.Width = 100;
  picture.Height = 50;
  picture.Pixels.assign(100 * 50 * 3, 0);
  picture.Pixels[0] = 255;  // top-left pixel red
  underlay.SetPicture(picture, 100, 50);
  ViewTransform v;
  v.ViewW = 400, v.ViewH = 300;
  v.MapMinX = 0, v.MapMinY = 0, v.MapMaxX = 100, v.MapMaxY = 50, v.Scale = 2;
  RecordingCanvas canvas(400, 300);
  underlay.Draw(canvas, v, 0, 0, 100, 50);
  underlay.Draw(canvas, v, 0, 0, 100, 50);
  EXPECT_EQ(underlay.CopyBuilds(), 1);
  v.OffX = 30;  // a pan
  underlay.Draw(canvas, v, 0, 0, 100, 50);
  EXPECT_EQ(underlay.CopyBuilds(), 1);
  ASSERT_EQ(canvas.Calls().back().ImageWidth, 200);
  EXPECT_EQ(canvas.Calls().back().Left, 30);
  v.Scale = 4;  // a zoom
  underlay.Draw(canvas, v, 0, 0, 100, 50);
  EXPECT_EQ(underlay.CopyBuilds(), 2);
  v.Scale = 200;  // deep: 20000 x 10000 pixels, only the window's part is made
  underlay.Draw(canvas, v, 0, 0, 100, 50);
  const RecordedCall& deep = canvas.Calls().back();
  EXPECT_EQ(deep.ImageWidth, 400 - 30);
  EXPECT_EQ(deep.Left, 30);
  EXPECT_LE(deep.ImageHeight, 300);
}

TEST_F(UnderlayTest, OutlineIsSavedBesideThePicture) {
  EXPECT_EQ(OutlineFileName("/data/Photo.JPG"), "/data/photo_jpg.tvo");
  EXPECT_EQ(OutlineFileName("c:\\maps\\a.b.jpg"), "c:\\maps\\a.b_jpg.tvo");
  const std::string picture = Picture("Ortho.jpg", 80, 60);
  ASSERT_EQ(LoadImage(map, underlay, picture).Status, ImageLoadStatus::Ok);
  ASSERT_TRUE(SaveOutline(map, picture).Ok());
  const std::string file = Path("ortho_jpg.tvo");
  ASSERT_TRUE(std::filesystem::exists(file));
  FileBytes bytes;
  ASSERT_TRUE(ReadWholeFile(file, bytes).Ok());
  const NativeReadResult read = ReadNativeFile(bytes.Bytes());
  ASSERT_TRUE(read.Failure.Ok()) << read.Failure.Reason();
  EXPECT_EQ(read.Geometry.GeoType, kGeoPolygon);
  const TShapeGeo& outline = map.Layer(0);
  EXPECT_EQ(outline.HasDbf, 1);
  EXPECT_FALSE(outline.LabelField.empty());
  EXPECT_EQ(outline.GetLineColor(0), 0xFFFFFFu);
  // From now on the layer is its file beside the picture (a project names that, not the
  // picture), and still the outline.
  EXPECT_EQ(outline.FileName, file);
  EXPECT_EQ(outline.Dbf->FileName, Path("ortho_jpg.dbf"));
  EXPECT_TRUE(std::filesystem::exists(Path("ortho_jpg.dbf")));
  EXPECT_EQ(FindOutlineLayer(map), 0);
  // A directory that cannot be written reports a failure.
  EXPECT_TRUE(SaveOutline(map, "/nonexistent-dir/x.jpg").Failed());
}

TEST(ImageExtentText, UsesAPointAndShortForm) {
  EXPECT_EQ(ImageExtentText(7.5), "7.5");
  EXPECT_EQ(ImageExtentText(1e-7), "1e-07");
  // Six digits would move a national grid coordinate by tens of metres.
  EXPECT_EQ(ImageExtentText(-1044703.7), "-1044703.7");
  EXPECT_EQ(ImageExtentText(0.1), "0.1");
  EXPECT_EQ(ImageExtentText(0), "0");
}

}  // namespace
}  // namespace tervio
