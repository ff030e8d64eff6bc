#include "platform/gui/Icon.h"

#include <QMutex>
#include <QPixmap>
#include <cstdint>
#include <map>

namespace {

struct IconData
{
    QImage colour; // null for a monochrome icon
    QImage mask;   // Format_Mono: 1 where the icon is transparent
};

struct Table
{
    QMutex lock;
    std::map<std::uintptr_t, IconData> live;
    std::uintptr_t next = 0x2000;
    int faults = 0;
};

Table &table()
{
    static Table t;
    return t;
}

std::uintptr_t key(HICON h)
{
    return reinterpret_cast<std::uintptr_t>(h);
}

HICON add(IconData data)
{
    Table &t = table();
    QMutexLocker guard(&t.lock);
    const std::uintptr_t id = t.next;
    t.next += 4;
    t.live.emplace(id, std::move(data));
    // Handles are numbers in pointer form, never dereferenced.
    return reinterpret_cast<HICON>(id); // NOLINT(performance-no-int-to-ptr)
}

bool find(HICON icon, IconData *out)
{
    Table &t = table();
    QMutexLocker guard(&t.lock);
    const auto it = t.live.find(key(icon));
    if (!icon || it == t.live.end())
        return false;
    *out = it->second;
    return true;
}

// Mask bit set where the pixel is transparent.
QImage maskFromAlpha(const QImage &argb)
{
    QImage mask(argb.size(), QImage::Format_Mono);
    mask.setColor(0, qRgb(0, 0, 0));
    mask.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            mask.setPixel(x, y, qAlpha(argb.pixel(x, y)) < 128 ? 1 : 0);
    return mask;
}

} // namespace

HICON CreateIconFromImage(const QImage &image)
{
    if (image.isNull())
        return nullptr;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    return add(IconData{argb, maskFromAlpha(argb)});
}

HICON CreateMonochromeIcon(const QImage &picture)
{
    if (picture.isNull())
        return nullptr;
    const QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    QImage mask(grey.size(), QImage::Format_Mono);
    mask.setColor(0, qRgb(0, 0, 0));
    mask.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = grey.pixel(x, y);
            mask.setPixel(x, y, (qAlpha(p) >= 128 && qGray(p) < 128) ? 0 : 1);
        }
    return add(IconData{QImage(), mask});
}

bool DestroyIcon(HICON icon)
{
    if (!icon)
        return false;
    Table &t = table();
    QMutexLocker guard(&t.lock);
    if (t.live.erase(key(icon)) == 0) {
        ++t.faults;
        return false;
    }
    return true;
}

bool GetIconInfo(HICON icon, ICONINFO *info)
{
    IconData data;
    if (!info || !find(icon, &data))
        return false;
    info->fIcon = true;
    info->xHotspot = data.mask.width() / 2;
    info->yHotspot = data.mask.height() / 2;
    info->hbmMask = CreateBitmapFromImage(data.mask);
    info->hbmColor = data.colour.isNull() ? nullptr : CreateBitmapFromImage(data.colour);
    return true;
}

QImage IconImage(HICON icon)
{
    IconData data;
    if (!find(icon, &data))
        return QImage();
    if (!data.colour.isNull())
        return data.colour;
    QImage out(data.mask.size(), QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, data.mask.pixelIndex(x, y) ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 0, 255));
    return out;
}

QIcon ToQIcon(HICON icon)
{
    const QImage image = IconImage(icon);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

bool IsLiveIcon(HICON icon)
{
    IconData data;
    return find(icon, &data);
}

int LiveIconCount()
{
    Table &t = table();
    QMutexLocker guard(&t.lock);
    return int(t.live.size());
}

int IconReleaseFaults()
{
    Table &t = table();
    QMutexLocker guard(&t.lock);
    return t.faults;
}
