#include "platform/gui/ResourceBitmap.h"

#include "res/resource.h"

#include <QCoreApplication>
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
    QString name;
    switch (id) {
    case IDB_BANNER:
        name = QStringLiteral("banner.bmp");
        break;
    default:
        return nullptr;
    }
    // A picture with words in it has one per language; the catalogue names it
    // ("banner-en.bmp"), and the Chinese one stands in where that is missing.
    QImage image(QStringLiteral(":/pictures/") + QCoreApplication::translate("ResourceBitmap", "banner.bmp"));
    if (image.isNull())
        image = QImage(QStringLiteral(":/pictures/") + name);
    if (image.isNull())
        return nullptr;
    // Pictures are kept in the screen's format, as a device-compatible bitmap would be.
    return CreateBitmapFromImage(image.convertToFormat(QImage::Format_RGB32));
}
