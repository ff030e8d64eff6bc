// Draws the banner picture and writes it as the program's bitmap resource.
//   banner-gen [--hint TEXT] OUTPUT.bmp [PREVIEW.png]
// (--hint: the top right corner's words for another language's banner, such as
// --hint "Tip: drop a file here" for res/pictures/banner-en.bmp)

#include "BannerPicture.h"
#include "BmpWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char **argv)
{
    // Fonts are all it needs of the desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString hint;
    if (argc > 2 && QByteArray(argv[1]) == "--hint") {
        hint = QString::fromLocal8Bit(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: banner-gen [--hint TEXT] OUTPUT.bmp [PREVIEW.png]\n");
        return 2;
    }
    const QImage picture = hint.isEmpty() ? DrawBannerPicture() : DrawBannerPicture(hint);
    if (!WriteBmp24(picture, QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "banner-gen: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3 && !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "banner-gen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
