#include "platform/gui/ResourceBitmap.h"

#include "res/resource.h"

#include <QImage>
#include <QString>

static void initResources()
{
    // The pictures live in a static library: register them before the first look-up.
    static const bool done = [] {
        Q_INIT_RESOURCE(sumvera);
        return true;
    }();
    (void)done;
}

HBITMAP LoadResourceBitmap(unsigned id)
{
    initResources();
    QString path;
    switch (id) {
    case IDB_BANNER:
        path = QStringLiteral(":/pictures/banner.bmp");
        break;
    default:
        return nullptr;
    }
    const QImage image(path);
    if (image.isNull())
        return nullptr;
    // Pictures are kept in the screen's format, as a device-compatible bitmap would be.
    return CreateBitmapFromImage(image.convertToFormat(QImage::Format_RGB32));
}
