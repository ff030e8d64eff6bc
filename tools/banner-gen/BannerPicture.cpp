#include "BannerPicture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdint>

namespace {

const QColor kBlue(0x1a, 0x5f, 0xc8);
const QColor kDeepBlue(0x0d, 0x3d, 0x8c);
const QColor kSky(0x0a, 0xa8, 0xe0);
const QColor kSlate(0x3c, 0x4a, 0x5c);

QFont font(const QString &family, qreal pixelSize, QFont::Weight weight)
{
    QFont f;
    f.setFamilies({family, QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(int(pixelSize));
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void drawBackground(QPainter &p)
{
    QLinearGradient base(0, 0, kBannerWidth, 0);
    base.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    base.setColorAt(0.45, QColor(0xf3, 0xf8, 0xfe));
    base.setColorAt(1.0, QColor(0xe2, 0xee, 0xfb));
    p.fillRect(0, 0, kBannerWidth, kBannerHeight, base);

    // A faint glow behind the right half.
    QRadialGradient glow(QPointF(330, 10), 140);
    glow.setColorAt(0.0, QColor(0xc9, 0xe2, 0xfb, 150));
    glow.setColorAt(1.0, QColor(0xc9, 0xe2, 0xfb, 0));
    p.fillRect(0, 0, kBannerWidth, kBannerHeight, glow);
}

// Long sweeping streaks from the lower middle to the upper right.
void drawStreaks(QPainter &p)
{
    struct Streak
    {
        QPointF from, c1, c2, to;
        qreal width;
        int alpha;
    };
    const Streak streaks[] = {
        {{150, 82}, {230, 60}, {300, 70}, {405, 18}, 9.0, 38},
        {{170, 84}, {250, 64}, {320, 62}, {405, 34}, 3.0, 70},
        {{120, 86}, {220, 70}, {300, 80}, {405, 46}, 14.0, 26},
        {{200, 82}, {270, 70}, {340, 56}, {405, 6}, 1.6, 110},
        {{230, 84}, {300, 74}, {350, 70}, {405, 58}, 1.2, 90},
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const Streak &s : streaks) {
        QPainterPath path(s.from);
        path.cubicTo(s.c1, s.c2, s.to);
        QLinearGradient fade(s.from, s.to);
        QColor on = kBlue;
        on.setAlpha(s.alpha);
        QColor off = kBlue;
        off.setAlpha(0);
        fade.setColorAt(0.0, off);
        fade.setColorAt(0.55, on);
        fade.setColorAt(1.0, on);
        p.setPen(QPen(QBrush(fade), s.width, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    }
    p.restore();
}

// Rows of binary digits that fade in toward the right.
void drawDigits(QPainter &p)
{
    const QFont mono = font(QStringLiteral("DejaVu Sans Mono"), 9, QFont::Normal);
    p.save();
    p.setFont(mono);
    const QFontMetricsF fm(mono);
    const qreal step = fm.horizontalAdvance(QLatin1Char('0')) + 1.5;
    std::uint32_t seed = 20240611u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    const qreal startX = 232;
    for (int row = 0; row < 5; ++row) {
        const qreal y = 30 + row * 11;
        const qreal offset = (row % 2) * step / 2;
        for (qreal x = startX + offset; x < kBannerWidth; x += step) {
            const std::uint32_t r = next();
            if (r % 7 == 0)
                continue; // gaps keep it from reading as a solid block
            const qreal fadeIn = (x - startX) / (kBannerWidth - startX);
            QColor c = (r % 11 == 0) ? kSky : kBlue;
            c.setAlpha(int(18 + 95 * fadeIn * fadeIn));
            p.setPen(c);
            p.drawText(QPointF(x, y), (r >> 3) & 1 ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    p.restore();
}

// The Quenlo mark: a rounded tile with a ring and a tail, the family's letter Q.
void drawLogo(QPainter &p, const QRectF &tile)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0.0, kSky);
    fill.setColorAt(1.0, kDeepBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, tile.width() * 0.24, tile.height() * 0.24);

    // A soft highlight on the upper half.
    QPainterPath shine;
    shine.addRoundedRect(tile, tile.width() * 0.24, tile.height() * 0.24);
    QPainterPath upper;
    upper.addEllipse(QRectF(tile.left() - tile.width() * 0.3, tile.top() - tile.height() * 0.75,
                            tile.width() * 1.6, tile.height() * 1.2));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawPath(shine.intersected(upper));

    const QPointF c = tile.center();
    const qreal r = tile.width() * 0.25;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, tile.width() * 0.11, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(c, r, r);
    p.drawLine(QPointF(c.x() + r * 0.35, c.y() + r * 0.35), QPointF(c.x() + r * 1.25, c.y() + r * 1.25));
    p.restore();
}

void drawNames(QPainter &p)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF tile(14, 11, 40, 40);
    drawLogo(p, tile);

    QFont family = font(QStringLiteral("DejaVu Sans"), 11, QFont::Bold);
    family.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(family);
    p.setPen(kSlate);
    p.drawText(QRectF(0, 54, tile.center().x() * 2, 16), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Quenlo"));

    // A thin divider between the family and the program.
    QLinearGradient divider(0, 12, 0, 68);
    divider.setColorAt(0.0, QColor(0x9b, 0xb8, 0xdc, 0));
    divider.setColorAt(0.5, QColor(0x9b, 0xb8, 0xdc, 220));
    divider.setColorAt(1.0, QColor(0x9b, 0xb8, 0xdc, 0));
    p.fillRect(QRectF(72, 12, 1, 56), divider);

    const QFont name = font(QStringLiteral("Noto Sans CJK SC"), 31, QFont::Bold);
    p.setFont(name);
    QLinearGradient ink(0, 18, 0, 52);
    ink.setColorAt(0.0, QColor(0x24, 0x74, 0xe0));
    ink.setColorAt(1.0, kDeepBlue);
    QPainterPath text;
    text.addText(QPointF(84, 50), name, QStringLiteral("Sumvera"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0d, 0x3d, 0x8c, 28));
    p.drawPath(text.translated(1.2, 1.4));
    p.setBrush(ink);
    p.drawPath(text);
    p.restore();
}

void drawHint(QPainter &p, const QString &text)
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont hint = font(QStringLiteral("Noto Sans CJK SC"), 12, QFont::Normal);
    p.setFont(hint);
    p.setPen(QColor(0x4a, 0x5d, 0x78));
    p.drawText(QRectF(0, 4, kBannerWidth - 9, 18), Qt::AlignRight | Qt::AlignVCenter, text);
    p.restore();
}

} // namespace

QImage DrawBannerPicture(const QString &hint)
{
    QImage image(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
    QPainter p(&image);
    drawBackground(p);
    drawStreaks(p);
    drawDigits(p);
    drawNames(p);
    drawHint(p, hint);
    p.end();
    return image;
}
