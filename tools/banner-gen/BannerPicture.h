#pragma once

#include <QImage>

// The dialog's banner: 401 x 79 pixels, opaque.
constexpr int kBannerWidth = 401;
constexpr int kBannerHeight = 79;

QImage DrawBannerPicture();
