#include "platform/gui/DialogFont.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
const char *const kSongFamily = "Noto Sans Mono CJK SC";
}

void InstallFontSubstitutes()
{
    for (const char *name : {"宋体", "SimSun", "新宋体", "NSimSun"})
        QFont::insertSubstitution(QString::fromUtf8(name), QString::fromLatin1(kSongFamily));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
}

int PointsToPixels(int points)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
    return MulDiv(points, dpi, 72);
}

QFont DialogFont(const char *faceName, int pointSize)
{
    InstallFontSubstitutes();
    QFont font(QString::fromUtf8(faceName));
    font.setPixelSize(PointsToPixels(pointSize));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QSize DialogBaseUnits(const QFont &font)
{
    const QFontMetrics metrics(font);
    const int extent =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int height = font.pixelSize() > 0 ? font.pixelSize() : metrics.height();
    return QSize((extent / 26 + 1) / 2, height);
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QFont WithSubstitutes(const QFont &font)
{
    InstallFontSubstitutes();
    QStringList families;
    for (const QString &family : font.families()) {
        families << QFont::substitutes(family);
        families << family;
    }
    QFont resolved = font;
    resolved.setFamilies(families);
    return resolved;
}
