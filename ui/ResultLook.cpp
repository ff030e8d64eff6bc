#include "ui/ResultLook.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kText = 4.5; // text on what is behind it
constexpr double kComfort = 7.0; // what a dark look aims for, where it can

double Luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor Mix(const QColor &a, const QColor &b, double t)
{
    auto at = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(at(a.red(), b.red()), at(a.green(), b.green()), at(a.blue(), b.blue()));
}

// Pure blue lightened toward white just enough for `ratio` on `back`; null where even white fails.
QColor LightBlue(const QColor &back, double ratio)
{
    for (int step = 0; step <= 100; ++step) {
        const QColor c = Mix(QColor(0, 0, 255), Qt::white, step / 100.0);
        if (ContrastRatio(c, back) >= ratio)
            return c;
    }
    return QColor();
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool BlueReadsOn(const QColor &face)
{
    return ContrastRatio(QColor(0, 0, 255), face) >= kText;
}

ResultLook DarkResultLook(const QColor &face, const QColor &highlight)
{
    ResultLook look;
    // A mid-grey face takes no blue at 4.5 : 1 either way: the box darkens it until one does.
    look.back = face.toRgb();
    while (!LightBlue(look.back, kComfort).isValid() && Luminance(look.back) > 0.0)
        look.back = Mix(look.back, Qt::black, 0.1);
    look.text = LightBlue(look.back, kComfort);
    // The highlight's hue mixed into the background as far as the text still reads on it.
    look.tint = look.back;
    for (int step = 60; step > 0; step -= 5) {
        const QColor c = Mix(look.back, highlight.toRgb(), step / 100.0);
        if (ContrastRatio(look.text, c) >= kText) {
            look.tint = c;
            break;
        }
    }
    return look;
}

QColor ProgressBarColour(const QColor &back, const QColor &highlight)
{
    constexpr double kBar = 3.0;
    // Toward black on a light box, toward white on a dark one: whichever stands further off.
    const QColor away = ContrastRatio(Qt::black, back) >= ContrastRatio(Qt::white, back) ? QColor(Qt::black)
                                                                                          : QColor(Qt::white);
    for (int step = 0; step <= 100; step += 5) {
        const QColor c = Mix(highlight.toRgb(), away, step / 100.0);
        if (ContrastRatio(c, back) >= kBar)
            return c;
    }
    return away;
}
