#include "platform/gui/LogFont.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <cstdlib>
#include <cstring>

int ScreenLogPixelsY()
{
    if (qGuiApp)
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    return 96;
}

LOGFONT PointFontRecord(int tenthsOfPoint, const char *faceName, int logPixelsY)
{
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    if (faceName) {
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
        lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    }
    // Integer division truncates toward zero before the sign is forced negative.
    lf.lfHeight = -std::abs(logPixelsY * tenthsOfPoint / 720);
    return lf;
}

namespace {

// Windows faces the program names, and what draws them here. The CJK face goes last
// so that Latin letters keep the Latin design and Chinese still has glyphs.
QStringList FamiliesFor(const QString &face)
{
    const QString cjk = QStringLiteral("Noto Sans CJK SC");
    const QString f = face.toLower();
    if (f == u"tahoma" || f == u"ms sans serif" || f == u"ms shell dlg" || f == u"arial" || f.isEmpty())
        return {QStringLiteral("DejaVu Sans"), cjk};
    return {face, QStringLiteral("DejaVu Sans"), cjk};
}

} // namespace

QFont ToQFont(const LOGFONT &lf)
{
    QString face = QString::fromLocal8Bit(lf.lfFaceName, int(strnlen(lf.lfFaceName, LF_FACESIZE)));
    bool bold = lf.lfWeight >= 600;
    if (face.endsWith(QLatin1String(" Bold"), Qt::CaseInsensitive)) {
        face.chop(5);
        bold = true;
    }

    QFont font;
    font.setFamilies(FamiliesFor(face));
    font.setStyleStrategy(QFont::PreferDefault);
    font.setWeight(
        bold ? QFont::Bold
             : (lf.lfWeight > 0 ? QFont::Weight(qBound(1, int(lf.lfWeight), 1000)) : QFont::Normal));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);

    if (lf.lfHeight < 0) {
        font.setPixelSize(-lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        // A cell height: scale the em so that ascent + descent fills the cell.
        font.setPixelSize(100);
        const QFontMetricsF fm(font);
        const qreal cell = fm.ascent() + fm.descent();
        font.setPixelSize(qMax(1, int(lf.lfHeight * 100 / (cell > 0 ? cell : 100))));
    } else {
        font.setPixelSize(qMax(1, ScreenLogPixelsY() * 12 / 96));
    }
    return font;
}
