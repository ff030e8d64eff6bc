#include "platform/gui/Bitmap.h"

#include <QMutex>
#include <cstdint>
#include <map>

namespace {

struct Table
{
    QMutex lock;
    std::map<std::uintptr_t, QImage> live;
    std::uintptr_t next = 0x1000;
    int faults = 0;
};

Table &table()
{
    static Table t;
    return t;
}

std::uintptr_t key(HBITMAP h)
{
    return reinterpret_cast<std::uintptr_t>(h);
}

} // namespace

HBITMAP CreateBitmapFromImage(const QImage &image)
{
    if (image.isNull())
        return nullptr;
    Table &t = table();
    QMutexLocker guard(&t.lock);
    const std::uintptr_t id = t.next;
    t.next += 4;
    t.live.emplace(id, image);
    // Handles are numbers in pointer form, never dereferenced.
    return reinterpret_cast<HBITMAP>(id); // NOLINT(performance-no-int-to-ptr)
}

bool DeleteObject(HBITMAP bitmap)
{
    if (!bitmap)
        return false;
    Table &t = table();
    QMutexLocker guard(&t.lock);
    if (t.live.erase(key(bitmap)) == 0) {
        ++t.faults;
        return false;
    }
    return true;
}

int GetObject(HBITMAP bitmap, BITMAP *out)
{
    Table &t = table();
    QMutexLocker guard(&t.lock);
    const auto it = t.live.find(key(bitmap));
    if (!bitmap || it == t.live.end() || !out)
        return 0;
    const QImage &img = it->second;
    *out =
        BITMAP{0, img.width(), img.height(), int(img.bytesPerLine()), 1, std::uint16_t(img.depth()), nullptr};
    return int(sizeof(BITMAP));
}

const QImage *BitmapImage(HBITMAP bitmap)
{
    Table &t = table();
    QMutexLocker guard(&t.lock);
    const auto it = t.live.find(key(bitmap));
    return it == t.live.end() ? nullptr : &it->second;
}

bool IsLiveBitmap(HBITMAP bitmap)
{
    return BitmapImage(bitmap) != nullptr;
}

int LiveBitmapCount()
{
    Table &t = table();
    QMutexLocker guard(&t.lock);
    return int(t.live.size());
}

int BitmapReleaseFaults()
{
    Table &t = table();
    QMutexLocker guard(&t.lock);
    return t.faults;
}
