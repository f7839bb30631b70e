// Draws the application icon, an SVG file, as the PNG files of the hicolor icon theme, for
// desktops and menus that do not draw SVG icons:
//   tervio_icon_png ICON.svg OUTDIR SIZE...   writes OUTDIR/<SIZE>x<SIZE>/apps/<name>.png
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: tervio_icon_png ICON.svg OUTDIR SIZE...\n", stderr);
    return 2;
  }
  // No window is shown: drawing needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString svgPath = QString::fromLocal8Bit(argv[1]);
  QSvgRenderer svg(svgPath);
  if (!svg.isValid()) {
    std::fprintf(stderr, "tervio_icon_png: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString name = QFileInfo(svgPath).completeBaseName() + ".png";
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "tervio_icon_png: bad size %s\n", argv[i]);
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    const QString dir = QString::fromLocal8Bit(argv[2]) + QString("/%1x%1/apps").arg(size);
    if (!QDir().mkpath(dir) || !image.save(dir + "/" + name, "PNG")) {
      std::fprintf(stderr, "tervio_icon_png: cannot write %s/%s\n", qPrintable(dir),
                   qPrintable(name));
      return 1;
    }
  }
  return 0;
}
