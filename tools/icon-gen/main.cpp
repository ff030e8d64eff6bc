// Draws the program's icon, a grey pocket calculator with an orange check mark over its
// lower-left corner, as res/pictures/icon-<size>.png for each size of the icon group.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor kOutline(0x4a, 0x4f, 0x57);
const QColor kBlue(0x2f, 0x6f, 0xd6), kBlueDark(0x1d, 0x4f, 0xa8);
const QColor kOrange(0xf5, 0x8a, 0x1f), kOrangeDark(0xc8, 0x62, 0x0a);
const QColor kWhite(0xfb, 0xfb, 0xfb), kWhiteEdge(0xa9, 0xae, 0xb5);

void Key(QPainter &p, const QRectF &r, const QColor &face, const QColor &edge, qreal radius)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, face.lighter(112));
    g.setColorAt(1, face);
    p.setPen(QPen(edge, qMax<qreal>(0.8, r.height() / 12)));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

// The large pictures, drawn on a 128-unit grid.
void DrawDetailed(QPainter &p, int size)
{
    const qreal s = size / 128.0;
    p.scale(s, s);
    const qreal line = qMax(1.0, 1.6 / s);

    // Shadow, then the grey body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRoundedRect(QRectF(27, 11, 86, 114), 14, 14);
    QLinearGradient body(QPointF(24, 6), QPointF(104, 122));
    body.setColorAt(0, QColor(0xe3, 0xe6, 0xea));
    body.setColorAt(1, QColor(0x9c, 0xa3, 0xab));
    p.setPen(QPen(kOutline, line * 1.4));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(23, 6, 86, 114), 13, 13);

    // The green display with a few segment digits.
    const QRectF display(33, 16, 66, 26);
    QLinearGradient lcd(display.topLeft(), display.bottomLeft());
    lcd.setColorAt(0, QColor(0xb7, 0xe4, 0x7a));
    lcd.setColorAt(1, QColor(0x6f, 0xb2, 0x3c));
    p.setPen(QPen(QColor(0x2e, 0x4a, 0x1c), line * 1.2));
    p.setBrush(lcd);
    p.drawRoundedRect(display, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x25, 0x45, 0x16, 210));
    for (int d = 0; d < 3; ++d) {
        const qreal x = 60 + d * 12.5, y = 21;
        p.drawRect(QRectF(x, y, 8, 2.4));        // top
        p.drawRect(QRectF(x + 6.6, y, 2.4, 16)); // right
        p.drawRect(QRectF(x, y + 6.8, 8, 2.4));  // middle
        if (d != 1)
            p.drawRect(QRectF(x, y + 13.6, 8, 2.4)); // bottom
        if (d == 2)
            p.drawRect(QRectF(x, y, 2.4, 9)); // upper left
    }

    // Keys: a blue top row, white digits, an orange right-hand column.
    const qreal kx = 33, ky = 50, kw = 13.5, kh = 11.5, gx = 4, gy = 4.5;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const QRectF r(kx + col * (kw + gx), ky + row * (kh + gy), kw, kh);
            if (col == 3)
                Key(p, r, kOrange, kOrangeDark, 3);
            else if (row == 0)
                Key(p, r, kBlue, kBlueDark, 3);
            else
                Key(p, r, kWhite, kWhiteEdge, 3);
        }

    // The orange mark over the lower-left corner: a badge with a white tick.
    const QRectF badge(4, 76, 48, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(badge.translated(1.5, 2));
    QLinearGradient og(badge.topLeft(), badge.bottomRight());
    og.setColorAt(0, QColor(0xff, 0xa8, 0x3e));
    og.setColorAt(1, kOrangeDark);
    p.setPen(QPen(kWhite, 3.2));
    p.setBrush(og);
    p.drawEllipse(badge);
    QPainterPath tick;
    tick.moveTo(16, 101);
    tick.lineTo(25, 110);
    tick.lineTo(41, 90);
    p.setPen(QPen(kWhite, 6.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// The small pictures, placed on whole pixels so that nothing blurs.
struct SmallLayout
{
    int size;
    QRect body, display;
    int keyCols, keyRows, keyW, keyH, keyTop;
    qreal badge;
};

const SmallLayout kSmall[] = {
    {32, QRect(7, 1, 23, 30), QRect(10, 4, 17, 7), 4, 4, 4, 3, 13, 14},
    {24, QRect(5, 0, 18, 23), QRect(7, 2, 14, 5), 4, 4, 3, 2, 9, 11},
    {16, QRect(4, 0, 11, 15), QRect(6, 2, 7, 3), 3, 3, 2, 2, 7, 8},
};

void DrawSmall(QPainter &p, const SmallLayout &l)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient body(l.body.topLeft(), l.body.bottomRight());
    body.setColorAt(0, QColor(0xdc, 0xdf, 0xe3));
    body.setColorAt(1, QColor(0xa2, 0xa8, 0xb0));
    p.setPen(kOutline);
    p.setBrush(body);
    p.drawRect(l.body.adjusted(0, 0, -1, -1));

    p.setPen(QColor(0x2e, 0x4a, 0x1c));
    p.setBrush(QColor(0x8c, 0xcc, 0x55));
    p.drawRect(l.display.adjusted(0, 0, -1, -1));
    if (l.size >= 24) // a dark digit line on the display
        p.fillRect(QRect(l.display.right() - l.display.width() / 2, l.display.top() + 2,
                         l.display.width() / 2 - 1, l.display.height() - 4),
                   QColor(0x2e, 0x55, 0x1c));

    for (int row = 0; row < l.keyRows; ++row)
        for (int col = 0; col < l.keyCols; ++col) {
            QColor c = row == 0 ? kBlue : kWhite;
            if (col == l.keyCols - 1)
                c = kOrange;
            p.fillRect(
                QRect(l.display.left() + col * (l.keyW + 1), l.keyTop + row * (l.keyH + 1), l.keyW, l.keyH),
                c);
        }

    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF badge(0.5, l.size - l.badge - 0.5, l.badge, l.badge);
    p.setPen(QPen(kWhite, l.size >= 24 ? 1.2 : 1));
    p.setBrush(kOrange);
    p.drawEllipse(badge);
    QPainterPath tick;
    const qreal u = l.badge / 10;
    tick.moveTo(badge.left() + 2.6 * u, badge.top() + 5.2 * u);
    tick.lineTo(badge.left() + 4.4 * u, badge.top() + 7.2 * u);
    tick.lineTo(badge.left() + 7.6 * u, badge.top() + 3.0 * u);
    p.setPen(QPen(kWhite, l.size >= 24 ? 1.8 : 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    for (int size : {128, 96, 72, 64, 48, 32, 24, 16}) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        bool drawn = false;
        for (const SmallLayout &layout : kSmall)
            if (layout.size == size) {
                DrawSmall(p, layout);
                drawn = true;
            }
        if (!drawn)
            DrawDetailed(p, size);
        p.end();
        const QString path = QStringLiteral("%1/icon-%2.png").arg(dir).arg(size);
        if (!image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
