#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A Windows bitmap file as the program's resources keep pictures: 24 bits per pixel,
// uncompressed, rows bottom-up and padded to four bytes, 2834 pixels per metre
// (72 DPI) both ways.
QByteArray EncodeBmp24(const QImage &image);
bool WriteBmp24(const QImage &image, const QString &path);
