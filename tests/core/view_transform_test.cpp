#include "core/map/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tervio {
namespace {

// Two layers (0,0)-(100,50) and (50,25)-(200,100) in a 500 x 400 window.
ViewTransform ExampleView() {
  ViewTransform t;
  t.ResetMapExtent();
  t.ExtendMapExtent(0, 0, 100, 50);
  t.ExtendMapExtent(50, 25, 200, 100);
  t.FitFullMap(500, 400, 1920, 1080);
  return t;
}

TEST(ViewTransform, FullMapFitOfTwoLayers) {
  ViewTransform t = ExampleView();
  EXPECT_EQ(t.MapMinX, 0);
  EXPECT_EQ(t.MapMinY, 0);
  EXPECT_EQ(t.MapMaxX, 200);
  EXPECT_EQ(t.MapMaxY, 100);
  EXPECT_DOUBLE_EQ(t.Scale, 2.0);
  EXPECT_EQ(t.OffX, 50);
  EXPECT_EQ(t.OffY, 100);
  EXPECT_EQ(t.ToScreenX(0), 50);
  EXPECT_EQ(t.ToScreenY(0), 300);
  EXPECT_EQ(t.ToScreenX(200), 450);
  EXPECT_EQ(t.ToScreenY(100), 100);
  EXPECT_DOUBLE_EQ(t.ToWorldX(50), 0);
  EXPECT_DOUBLE_EQ(t.ToWorldY(300), 0);
  // Wider than high: the reference scale follows the screen height.
  EXPECT_DOUBLE_EQ(t.RefScale, 1080 * 2.0 / 400);
  // Higher than wide: it follows the screen width.
  t.FitFullMap(400, 500, 1920, 1080);
  EXPECT_DOUBLE_EQ(t.Scale, 0.8 * 400 / 200);
  EXPECT_DOUBLE_EQ(t.RefScale, 1920 * t.Scale / 400);
}

TEST(ViewTransform, DrawParamsConvertAlike) {
  ViewTransform t = ExampleView();
  t.ZoomByFactor(2.0);
  DrawParams p = t.ToDrawParams();
  EXPECT_EQ(p.RefScale, t.RefScale);
  EXPECT_EQ(p.ViewW, 500);
  for (double v : {-13.25, 0.0, 37.5, 123.456, 200.0}) {
    EXPECT_EQ(p.ScreenX(v), t.ToScreenX(v)) << v;
    EXPECT_EQ(p.ScreenY(v), t.ToScreenY(v)) << v;
  }
}

TEST(ViewTransform, RoundsHalfPixelsToEven) {
  ViewTransform t;
  t.Scale = 1;
  t.ViewH = 100;
  struct Case {
    double x;
    int32_t sx;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.49, 2}, {2.51, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(t.ToScreenX(c.x), c.sx) << c.x;
    EXPECT_EQ(t.ToScreenY(c.x), 100 - c.sx) << c.x;
  }
}

TEST(ViewTransform, ZoomInThenOutRestoresScaleAndCentre) {
  ViewTransform t = ExampleView();
  double cx = t.ToWorldX(250), cy = t.ToWorldY(200);
  t.ZoomByFactor(2.0);
  EXPECT_DOUBLE_EQ(t.Scale, 4.0);
  EXPECT_DOUBLE_EQ(t.ViewCenterX, cx);
  EXPECT_DOUBLE_EQ(t.ViewCenterY, cy);
  EXPECT_EQ(t.ToScreenX(cx), 250);
  EXPECT_EQ(t.ToScreenY(cy), 200);
  t.ZoomByFactor(0.5);
  EXPECT_DOUBLE_EQ(t.Scale, 2.0);
  EXPECT_EQ(t.ToScreenX(cx), 250);
  EXPECT_EQ(t.ToScreenY(cy), 200);
  EXPECT_EQ(t.OffX, 50);
  EXPECT_EQ(t.OffY, 100);
}

TEST(ViewTransform, ZoomBoxNeedsTenPixelsOnBothAxes) {
  struct Case {
    int32_t ax, ay, x, y;
    bool applied;
  } cases[] = {
      {100, 100, 105, 300, false},  // x moved less than 10
      {100, 100, 300, 109, false},  // y moved less than 10
      {100, 100, 110, 110, true},   // exactly 10 on both axes
      {300, 300, 100, 150, true},   // dragged up and left
  };
  for (const Case& c : cases) {
    ViewTransform t = ExampleView();
    ViewTransform before = t;
    EXPECT_EQ(t.ZoomToBox(c.ax, c.ay, c.x, c.y), c.applied);
    if (!c.applied) {
      EXPECT_EQ(t.Scale, before.Scale);
      EXPECT_EQ(t.OffX, before.OffX);
      continue;
    }
    // The box's world rectangle fills the window on its limiting axis and is centred.
    double bw = std::abs(c.x - c.ax) / before.Scale, bh = std::abs(c.y - c.ay) / before.Scale;
    EXPECT_DOUBLE_EQ(t.Scale, std::min(500 / bw, 400 / bh));
    double cx = before.ToWorldX((c.ax + c.x) * 0.5), cy = before.ToWorldY((c.ay + c.y) * 0.5);
    EXPECT_NEAR(t.ToScreenX(cx), 250, 1);
    EXPECT_NEAR(t.ToScreenY(cy), 200, 1);
  }
}

TEST(ViewTransform, ResizeKeepsTheVisibleArea) {
  ViewTransform t = ExampleView();
  double left = t.ToWorldX(0), right = t.ToWorldX(500);
  double top = t.ToWorldY(0), bottom = t.ToWorldY(400);
  t.CheckWindowSize(1000, 400);
  EXPECT_EQ(t.ViewW, 1000);
  EXPECT_EQ(t.ViewH, 400);
  // Limited by the unchanged height: the scale stays and the old area is centred.
  EXPECT_DOUBLE_EQ(t.Scale, 2.0);
  EXPECT_EQ(t.ToScreenX(left), 250);
  EXPECT_EQ(t.ToScreenX(right), 750);
  EXPECT_EQ(t.ToScreenY(top), 0);
  EXPECT_EQ(t.ToScreenY(bottom), 400);
  // Halving the height halves the scale.
  t.CheckWindowSize(1000, 200);
  EXPECT_DOUBLE_EQ(t.Scale, 1.0);
  // The same size again changes nothing.
  ViewTransform same = t;
  t.CheckWindowSize(1000, 200);
  EXPECT_EQ(t.Scale, same.Scale);
  EXPECT_EQ(t.OffX, same.OffX);
  EXPECT_EQ(t.OffY, same.OffY);
}

TEST(ViewTransform, CenterOnPixelKeepsScale) {
  ViewTransform t = ExampleView();
  t.ZoomByFactor(2.0);
  double scale = t.Scale;
  double wx = t.ToWorldX(100 + 5.5), wy = t.ToWorldY(80 + 5.5);
  t.CenterOnPixel(100, 80);
  EXPECT_NEAR(t.Scale, scale, scale * 1e-12);
  // Offsets are whole pixels: the centre is right to within half a pixel.
  EXPECT_NEAR(t.ToWorldX(250), wx, 0.5 / scale + 1e-9);
  EXPECT_NEAR(t.ToWorldY(200), wy, 0.5 / scale + 1e-9);
}

TEST(ViewTransform, ZoomToPolygonWidensItsBox) {
  ViewTransform t = ExampleView();
  ViewTransform before = t;
  // A 100 x 50 pixel box grows by 0.85 of its size on each side: 270 x 135, each side
  // rounded (top 57.5 -> 58, bottom 192.5 -> 192).
  t.ZoomToObjectBox({200, 100, 300, 150}, kViewPolygon);
  EXPECT_DOUBLE_EQ(t.ViewMinX, before.ToWorldX(115));
  EXPECT_DOUBLE_EQ(t.ViewMaxX, before.ToWorldX(385));
  EXPECT_DOUBLE_EQ(t.ViewMaxY, before.ToWorldY(58));
  EXPECT_DOUBLE_EQ(t.ViewMinY, before.ToWorldY(192));
  EXPECT_DOUBLE_EQ(t.Scale, std::min(500 / (270 / 2.0), 400 / (134 / 2.0)));
  // A line gets 0.95 of its size as margin; a point type is not zoomed.
  t = before;
  t.ZoomToObjectBox({200, 100, 300, 150}, kViewPolyline);
  EXPECT_DOUBLE_EQ(t.ViewMinX, before.ToWorldX(105));
  t = before;
  t.ZoomToObjectBox({200, 100, 300, 150}, kViewPoint);
  EXPECT_EQ(t.Scale, before.Scale);
  EXPECT_EQ(t.OffX, before.OffX);
}

TEST(ViewTransform, ZoomToPointObjectIsFourTimesFullMap) {
  ViewTransform t = ExampleView();
  t.ZoomByFactor(0.5);
  t.ZoomToObject(150, 75, 150, 75, kViewPoint, 500, 400, 1920, 1080);
  EXPECT_NEAR(t.Scale, 8.0, 1e-9);
  // The point lies near the centre (the centring strip is 11 pixels wide).
  EXPECT_NEAR(t.ToScreenX(150), 250 - 4 * 5.5, 2);
  EXPECT_NEAR(t.ToScreenY(75), 200 - 4 * 5.5, 2);
}

TEST(ViewTransform, NoMapDoesNotFail) {
  ViewTransform t;  // zero-initialised: scale 0
  EXPECT_FALSE(t.HasScale());
  EXPECT_EQ(t.ReadOut("Map", 10, 10, "x"), "Map        X:... Y:...        ");
  EXPECT_FALSE(t.ZoomReadOut("Map", 10, 10, "x").has_value());
  t.ZoomByFactor(2.0);
  t.CenterOnPixel(5, 5);
  EXPECT_FALSE(t.ZoomToBox(0, 0, 100, 100));
  t.CheckWindowSize(300, 200);
  EXPECT_EQ(t.Scale, 0);
  EXPECT_EQ(t.ViewW, 300);

  // Reset extent with no layer: the fit leaves an infinite scale; conversions saturate far
  // outside any drawable range instead of failing.
  t.ResetMapExtent();
  t.FitFullMap(500, 400, 1920, 1080);
  EXPECT_TRUE(std::isinf(t.Scale));
  EXPECT_FALSE(t.HasScale());
  EXPECT_EQ(std::abs(t.ToScreenX(5)), kFarPixel);
  EXPECT_EQ(std::abs(t.ToScreenY(5)), kFarPixel);
  t.ZoomByFactor(2.0);
  t.CheckWindowSize(600, 400);
  EXPECT_TRUE(std::isinf(t.Scale));
  EXPECT_EQ(t.ReadOut("Map", 1, 1, ""), "Map        X:... Y:...        ");
}

TEST(ViewTransform, DegenerateExtentIsCentred) {
  struct Case {
    double minX, minY, maxX, maxY;
  } cases[] = {{10, 20, 10, 20}, {0, 5, 100, 5}, {7, 0, 7, 50}};
  for (const Case& c : cases) {
    ViewTransform t;
    t.ResetMapExtent();
    t.ExtendMapExtent(c.minX, c.minY, c.maxX, c.maxY);
    t.FitFullMap(500, 400, 1920, 1080);
    ASSERT_TRUE(t.HasScale());
    EXPECT_EQ(t.ToScreenX((c.minX + c.maxX) / 2), 250);
    EXPECT_EQ(t.ToScreenY((c.minY + c.maxY) / 2), 200);
  }
}

TEST(ViewTransform, ZoomStopsBeforeOffsetsOverflow) {
  ViewTransform t = ExampleView();
  for (int i = 0; i < 200; ++i) t.ZoomByFactor(2.0);
  EXPECT_TRUE(t.HasScale());
  EXPECT_LT(std::abs(t.OffX), kFarPixel);
  EXPECT_LT(std::abs(t.OffY), kFarPixel);
  // The window centre still shows the point it showed before zooming.
  EXPECT_NEAR(t.ToWorldX(250), 100, 1e-3);
  for (int i = 0; i < 3000; ++i) t.ZoomByFactor(0.5);
  EXPECT_TRUE(t.HasScale());
  t.ZoomByFactor(0);
  EXPECT_TRUE(t.HasScale());
}

TEST(ViewTransform, ZoomToWorldFitsAWindowAsAZoomBox) {
  ViewTransform t = ExampleView();
  // (20,10)-(60,50) is 40 x 40 map units in a 500 x 400 window: the height limits, no margin,
  // the window's centre (40, 30) comes to the window's centre.
  ASSERT_TRUE(t.ZoomToWorld(20, 10, 60, 50));
  EXPECT_DOUBLE_EQ(t.Scale, 10.0);
  EXPECT_EQ(t.ToScreenX(40), 250);
  EXPECT_EQ(t.ToScreenY(30), 200);
  EXPECT_EQ(t.ToScreenY(50), 0);
  EXPECT_EQ(t.ToScreenY(10), 400);
  EXPECT_EQ(t.ToScreenX(20), 50);
  // A window that cannot be placed in pixels leaves the transform as it was.
  const double scale = t.Scale;
  const int32_t offX = t.OffX;
  EXPECT_FALSE(t.ZoomToWorld(100, 50, 100.000001, 50.000001));
  EXPECT_FALSE(t.ZoomToWorld(5, 5, 5, 9));
  EXPECT_FALSE(t.ZoomToWorld(-1e308, 0, 1e308, 1));
  EXPECT_EQ(t.Scale, scale);
  EXPECT_EQ(t.OffX, offX);
}

TEST(ViewTransform, CoordinateReadOut) {
  ViewTransform t = ExampleView();
  EXPECT_EQ(t.ReadOut("Map", 51, 299, "Layer:0/3"), "Map        X:0.5  Y:0.5         [Layer:0/3]");
  EXPECT_EQ(t.ZoomReadOut("Map", 50, 300, "").value(), "Map [Zoom] X:0  Y:0         []");
  // Fifteen significant digits.
  ViewTransform third;
  third.MapMaxX = third.MapMaxY = 1;
  third.Scale = 3;
  EXPECT_EQ(third.ReadOut("M", 1, -2, ""),
            "M        X:0.333333333333333  Y:0.666666666666667         []");
}

}  // namespace
}  // namespace tervio
