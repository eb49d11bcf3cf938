// Build-time helper: renders an SVG drawing into a square PNG or ICO image.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: svgtoimage INPUT.svg OUTPUT.(png|ico) SIZE\n");
        return 2;
    }
    // Must be set before QGuiApplication is constructed, which loads the platform plugin;
    // offscreen lets a build machine without a display run this.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    // Text that is not a number gives 0, which the size check below refuses.
    const int size = QString::fromLocal8Bit(argv[3]).toInt();

    QSvgRenderer renderer(input);
    if (!renderer.isValid() || size <= 0) {
        std::fprintf(stderr, "svgtoimage: cannot render %s\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show wherever the drawing paints
    // nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // Painting must end before the image is saved; save() picks the format from the output's
    // suffix.
    painter.end();
    if (!image.save(output)) {
        std::fprintf(stderr, "svgtoimage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
