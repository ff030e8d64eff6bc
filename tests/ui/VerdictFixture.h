#pragma once

// The verdict on the real dialog, read from grabbed images: what the box shows, and the
// calculation as the user starts it.
#include "DialogFixture.h"

#include "res/StringTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>

// The look's colours, as the user sees them.
inline const QRgb kMatchBack = qRgb(170, 230, 170), kMatchMark = qRgb(0, 110, 0);
inline const QRgb kMismatchBack = qRgb(255, 190, 190), kMismatchMark = qRgb(180, 0, 0);
inline const QRgb kUnprovenBack = qRgb(255, 228, 160), kUnprovenMark = qRgb(150, 90, 0);
inline const char *const kOther = "900150983cd24fb0d6963f7d28e17f72";

enum class Look { None, Match, Mismatch, Unproven };

inline QString Words(unsigned id)
{
    return QString::fromStdString(res::LoadString(id));
}

class VerdictTest : public DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        QApplication::clipboard()->clear();
    }

    // What the grabbed box shows: which background fills it, which mark stands at its right end.
    Look Seen() const
    {
        const QImage shot = Result()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRect inside = Device(shot, Result()->rect().adjusted(3, 3, -3, -3));
        const int side = Result()->height() - 4;
        const QRect mark = Device(shot, QRect(Result()->width() - 2 - side, 2, side, side));
        const QRect text(inside.left(), inside.top(), mark.left() - inside.left() - 1, inside.height());
        const int area = text.width() * text.height();
        const int green = CountColour(shot, text, kMatchBack), red = CountColour(shot, text, kMismatchBack);
        const int check = CountColour(shot, mark, kMatchMark), cross = CountColour(shot, mark, kMismatchMark);
        const int amber = CountColour(shot, text, kUnprovenBack), question = CountColour(shot, mark, kUnprovenMark);
        if (green > area / 2 && check > 4 && red + cross + amber + question == 0)
            return Look::Match;
        if (red > area / 2 && cross > 4 && green + check + amber + question == 0)
            return Look::Mismatch;
        if (amber > area / 2 && question > 4 && green + check + red + cross == 0)
            return Look::Unproven;
        EXPECT_EQ(green + red + check + cross + amber + question, 0) << "a verdict's colours, half drawn";
        return Look::None;
    }

    // A logical rectangle of the box on its grabbed image, in the image's pixels (scaled).
    static QRect Device(const QImage &shot, const QRect &r)
    {
        const qreal k = shot.devicePixelRatio();
        return QRect(QPoint(qRound(r.left() * k), qRound(r.top() * k)),
                     QPoint(qRound((r.right() + 1) * k) - 1, qRound((r.bottom() + 1) * k) - 1));
    }

    std::string Folder(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path.toStdString();
    }

    // Calculates the file as the user does, and waits for the job to end.
    void Calculate(const std::string &path)
    {
        dlg->SetDlgItemText(IDC_PATH, "");
        Type(path);
        QTest::keyClick(Path(), Qt::Key_Return);
        ASSERT_TRUE(WaitIdle());
        QCoreApplication::processEvents();
    }
};


inline void PrintTo(Look look, std::ostream *os)
{
    static const char *const names[] = {"None", "Match", "Mismatch", "Unproven"};
    *os << names[int(look)];
}
