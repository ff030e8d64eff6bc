// The result box's look on grabbed images, and its read-only, copyable text.
#include "DialogFixture.h"

#include "platform/gui/Colour.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QPalette>
#include <cmath>

namespace {

QImage Shot(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixels that are no mix of the face and pure blue.
int CountOffBlend(const QImage &image, const QRect &area, QRgb face)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Between the face and pure blue, red and green shrink in step (by the same
            // share of the face's own) while blue keeps at least its share.
            const double t = 1.0 - double(qRed(p)) / qRed(face);
            const bool mix = std::abs(qGreen(p) - qGreen(face) * (1 - t)) <= 4 &&
                             qBlue(p) >= qBlue(face) * (1 - t) - 4 && qRed(p) <= qRed(face);
            n += !mix;
        }
    return n;
}

} // namespace

TEST_F(DialogTest, ResultBoxDrawsEveryTextBlueBoldSongOnTheButtonFace)
{
    const QFontInfo font(Result()->font());
    EXPECT_EQ(font.family(), QStringLiteral("Noto Sans Mono CJK SC"));
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pixelSize(), 14);

    const QRgb face = ToQColor(GetSysColor(COLOR_BTNFACE)).rgb();
    const QRect inside = Result()->rect().adjusted(3, 3, -3, -3);
    for (const char *text :
         {"9e107d9d372bb6826bd81d3542a419d6", "文件正被其他程序使用，请稍后再重试！", ""}) {
        Result()->setText(QString::fromUtf8(text));
        const QImage shot = Shot(Result());
        const int blue = CountColour(shot, inside, qRgb(0, 0, 255));
        if (*text)
            EXPECT_GT(blue, 80) << text;
        else
            EXPECT_EQ(blue, 0);
        // Every pixel is the button face, the text colour, or a blend of the two at a glyph's edge.
        EXPECT_EQ(CountOffBlend(shot, inside, face), 0) << text;
    }
}

TEST_F(DialogTest, TextCellsTakeTheCurrentFaceAndTheBoxKeepsTheFirst)
{
    const QPalette original = QApplication::palette();
    const QRgb first = ToQColor(GetSysColor(COLOR_BTNFACE)).rgb();
    QPalette changed = original;
    changed.setColor(QPalette::Button, QColor(200, 120, 40));
    QApplication::setPalette(changed);
    Result()->setText(QStringLiteral("0123456789abcdef"));
    const QImage shot = Shot(Result());
    QApplication::setPalette(original);

    const QRgb now = qRgb(200, 120, 40);
    const QRect inside = Result()->rect().adjusted(3, 3, -3, -3);
    // Left: the text's cells, in the new face; right of the text: the brush of construction.
    const QRect cells(inside.left(), inside.top(), 60, inside.height());
    const QRect beyond(inside.right() - 60, inside.top(), 60, inside.height());
    EXPECT_GT(CountColour(shot, cells, now), 0);
    EXPECT_EQ(CountColour(shot, beyond, now), 0);
    EXPECT_GT(CountColour(shot, beyond, first), beyond.width() * beyond.height() * 9 / 10);
}

TEST_F(DialogTest, ResultBoxTakesNoTypingButItsTextCanBeCopied)
{
    dlg->SetDlgItemText(IDC_MD5, "9e107d9d372bb6826bd81d3542a419d6");
    QTest::mouseClick(Result(), Qt::LeftButton);
    QTest::keyClicks(Result(), QStringLiteral("typed"));
    EXPECT_EQ(ResultText(), "9e107d9d372bb6826bd81d3542a419d6");
    QTest::keyClick(Result(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Result(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("9e107d9d372bb6826bd81d3542a419d6"));
}
