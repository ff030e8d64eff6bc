#include "BmpWriter.h"

#include <QFile>
#include <cstdint>

namespace {

void put16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray EncodeBmp24(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t width = std::uint32_t(image.width());
    const std::uint32_t height = std::uint32_t(image.height());
    const std::uint32_t stride = (width * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = stride * height;
    const std::uint32_t headerBytes = 14 + 40;
    const std::uint32_t pixelsPerMetre = 2834;

    QByteArray out;
    out.reserve(int(headerBytes + pixelBytes));
    // File header.
    out.append("BM", 2);
    put32(out, headerBytes + pixelBytes);
    put16(out, 0);
    put16(out, 0);
    put32(out, headerBytes);
    // Info header; a positive height means the rows are stored bottom-up.
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // no compression
    put32(out, pixelBytes);
    put32(out, pixelsPerMetre);
    put32(out, pixelsPerMetre);
    put32(out, 0);
    put32(out, 0);

    for (int y = int(height) - 1; y >= 0; --y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (std::uint32_t x = 0; x < width; ++x) {
            out.append(char(qBlue(row[x])));
            out.append(char(qGreen(row[x])));
            out.append(char(qRed(row[x])));
        }
        for (std::uint32_t pad = width * 3; pad < stride; ++pad)
            out.append('\0');
    }
    return out;
}

bool WriteBmp24(const QImage &image, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = EncodeBmp24(image);
    return file.write(bytes) == bytes.size() && file.flush();
}
