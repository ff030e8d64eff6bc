#pragma once

#include <QImage>

// The dialog's banner: 401 x 79 pixels, opaque.
constexpr int kBannerWidth = 401;
constexpr int kBannerHeight = 79;

#include <QString>

// The hint in its top right corner: the Chinese one the program's own banner carries, or
// another language's for that language's banner.
QImage DrawBannerPicture(const QString &hint = QStringLiteral("提示：支持文件拖拽"));
