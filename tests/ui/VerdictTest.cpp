// The verdict on the real dialog: the digest against the clipboard and checksum files
// beside the file, read from grabbed images and from the words for the tooltip.
#include "VerdictFixture.h"

#include "platform/gui/Colour.h"
#include "platform/gui/FileDialog.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <cmath>

TEST_F(VerdictTest, AChecksumFileThatAgreesTurnsTheBoxGreenWithACheck)
{
    const QByteArray data("published beside me");
    ASSERT_FALSE(Folder("agree").empty());
    const std::string file = MakeFile("agree/a.iso", data), digest = Md5(data);
    MakeFile("agree/MD5SUMS",
             QByteArray::fromStdString(std::string(kOther) + "  b.iso\n" + digest + "  a.iso\n"));
    Calculate(file);
    EXPECT_EQ(ResultText(), digest) << "the text itself does not change";
    EXPECT_EQ(Seen(), Look::Match);
    const QString words = Words(IDS_VERDICT_FILE_MATCH).arg("MD5SUMS");
    EXPECT_EQ(words, QStringLiteral("与 MD5SUMS 中的记录相符"));
    EXPECT_EQ(Result()->toolTip(), words);
    EXPECT_EQ(Result()->accessibleDescription(), words);
}

TEST_F(VerdictTest, ADifferentDigestOnTheClipboardTurnsTheBoxRedWithACross)
{
    const QByteArray data("not what was published");
    const std::string file = MakeFile("mismatch.bin", data);
    QApplication::clipboard()->setText(
        QStringLiteral("MD5: %1\n").arg(QString::fromLatin1(kOther).toUpper()));
    Calculate(file);
    EXPECT_EQ(ResultText(), Md5(data));
    EXPECT_EQ(Seen(), Look::Mismatch);
    // Both values: the expected one, then the file's own.
    const QString words = Words(IDS_VERDICT_CLIPBOARD_MISMATCH).arg(kOther) + "\n" +
                          Words(IDS_VERDICT_OWN).arg("MD5", QString::fromStdString(Md5(data)));
    EXPECT_EQ(words, QStringLiteral("与剪贴板中的 MD5 不符，应为 %1\n本文件的 MD5 为 %2")
                         .arg(kOther, QString::fromStdString(Md5(data))));
    EXPECT_EQ(Result()->toolTip().toStdString(), words.toStdString());
    EXPECT_EQ(Result()->accessibleDescription(), words);
}

TEST_F(VerdictTest, WithNothingToCompareWithTheBoxLooksAsItAlwaysDid)
{
    const QByteArray data("no checksum anywhere");
    const std::string file = MakeFile("plain.bin", data);
    MakeFile("plain.bin.sha256", QByteArray::fromStdString(Md5(data))); // not an MD5 file
    QApplication::clipboard()->setText(QStringLiteral("just some words"));
    Calculate(file);
    EXPECT_EQ(ResultText(), Md5(data));
    EXPECT_EQ(Seen(), Look::None);
    EXPECT_EQ(Result()->toolTip(), QString());
    EXPECT_EQ(Result()->accessibleDescription(), QString());
    // Every pixel inside is the button face, pure blue, or a blend of the two at a glyph's edge.
    const QImage shot = Result()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb face = ToQColor(GetSysColor(COLOR_BTNFACE)).rgb();
    const QRect inside = Result()->rect().adjusted(3, 3, -3, -3);
    int foreign = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            const double t = 1.0 - double(qRed(p)) / qRed(face);
            foreign += !(std::abs(qGreen(p) - qGreen(face) * (1 - t)) <= 4 &&
                         qBlue(p) >= qBlue(face) * (1 - t) - 4 && qRed(p) <= qRed(face));
        }
    EXPECT_EQ(foreign, 0);
}

TEST_F(VerdictTest, SeveralSourcesMatchOnlyWhenAllAgreeAndTheTooltipListsEach)
{
    const QByteArray data("two witnesses");
    const std::string folder = Folder("several"), digest = Md5(data);
    const std::string file = MakeFile("several/x.tar.gz", data);
    MakeFile("several/x.tar.gz.md5", QByteArray::fromStdString(digest + "\n"));
    MakeFile("several/md5sum.txt", QByteArray::fromStdString(std::string(kOther) + "  x.tar.gz\n"));
    QApplication::clipboard()->setText(QString::fromStdString(digest));
    Calculate(file);
    EXPECT_EQ(Seen(), Look::Mismatch);
    const QString words = Words(IDS_VERDICT_CLIPBOARD_MATCH) + "\n" +
                          Words(IDS_VERDICT_FILE_MATCH).arg("x.tar.gz.md5") + "\n" +
                          Words(IDS_VERDICT_FILE_MISMATCH).arg("md5sum.txt", kOther) + "\n" +
                          Words(IDS_VERDICT_OWN).arg("MD5", QString::fromStdString(digest));
    EXPECT_EQ(Result()->toolTip(), words);
    EXPECT_EQ(Result()->accessibleDescription(), words);
}

TEST_F(VerdictTest, TheVerdictFollowsTheClipboardAfterTheResult)
{
    const QByteArray data("copy the digest afterwards");
    const std::string file = MakeFile("later.bin", data), digest = Md5(data);
    Calculate(file);
    EXPECT_EQ(Seen(), Look::None);

    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(QString::fromStdString(digest + "  later.bin\n"));
    EXPECT_EQ(Seen(), Look::Match);
    EXPECT_EQ(Result()->toolTip(), Words(IDS_VERDICT_CLIPBOARD_MATCH));
    clipboard->setText(QString::fromLatin1(kOther));
    EXPECT_EQ(Seen(), Look::Mismatch);
    // Two different digests say nothing clear.
    clipboard->setText(QString::fromStdString(digest + "\n" + kOther));
    EXPECT_EQ(Seen(), Look::None);
    EXPECT_EQ(Result()->toolTip(), QString());
    clipboard->setText(QString::fromStdString(digest));
    EXPECT_EQ(Seen(), Look::Match);

    // The verdict goes with the text it was made for.
    dlg->SetDlgItemText(IDC_MD5, "");
    EXPECT_EQ(Seen(), Look::None);
    EXPECT_EQ(Result()->toolTip(), QString());
}

TEST_F(VerdictTest, TheWindowLooksAgainWhenActivated)
{
    const QByteArray data("changed while elsewhere");
    const std::string file = MakeFile("wayland.bin", data);
    Calculate(file);
    ASSERT_EQ(Seen(), Look::None);
    // On Wayland an unfocused window hears nothing of the clipboard: no signal here either.
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->blockSignals(true);
    clipboard->setText(QString::fromStdString(Md5(data)));
    clipboard->blockSignals(false);
    ASSERT_EQ(Seen(), Look::None);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dlg.get(), &activate);
    EXPECT_EQ(Seen(), Look::Match);
}

TEST_F(VerdictTest, OurOwnCopyOfTheResultIsNoEvidence)
{
    const QByteArray data("copied out of the box");
    const std::string file = MakeFile("own.bin", data), digest = Md5(data);
    Calculate(file);
    QTest::mouseClick(Result(), Qt::LeftButton);
    QTest::keyClick(Result(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Result(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(QApplication::clipboard()->text().toStdString(), digest);
    EXPECT_EQ(Seen(), Look::None);
    EXPECT_EQ(Result()->toolTip(), QString());

    // Still ours when looked at again, as when the window is activated.
    dlg->SetDlgItemText(IDC_MD5, "");
    Calculate(file);
    EXPECT_EQ(Seen(), Look::None);

    // Another program's copy counts again.
    QApplication::clipboard()->setText(QString::fromLatin1(kOther));
    EXPECT_EQ(Seen(), Look::Mismatch);
}

TEST_F(VerdictTest, ANewCalculationClearsTheVerdict)
{
    const QByteArray first("the first file"), second("the second file");
    const std::string one = MakeFile("one.bin", first), two = MakeFile("two.bin", second);
    QApplication::clipboard()->setText(QString::fromStdString(Md5(first)));
    Calculate(one);
    ASSERT_EQ(Seen(), Look::Match);

    // Browsing keeps the old text until the new one comes, but not its verdict.
    CFileDialog::SetTestHook([&](CFileDialog &fd) {
        fd.SetPathName(two);
        return int(IDOK);
    });
    QTest::mouseClick(Browse(), Qt::LeftButton);
    ASSERT_TRUE(dlg->IsCalculating());
    EXPECT_EQ(ResultText(), Md5(first));
    EXPECT_EQ(Seen(), Look::None);
    EXPECT_EQ(Result()->toolTip(), QString());
    // Nor does the clipboard bring it back for the old text in the meantime.
    QApplication::clipboard()->setText(QString::fromStdString(Md5(first) + " "));
    EXPECT_EQ(Seen(), Look::None);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ResultText(), Md5(second));
    EXPECT_EQ(Seen(), Look::Mismatch) << "the clipboard still holds the first file's digest";
}

TEST_F(VerdictTest, OnlyADigestIsEverCompared)
{
    // An error text, with a digest on the clipboard and a checksum file beside the file.
    const std::string empty = MakeFile("empty.bin", QByteArray());
    MakeFile("empty.bin.md5", "d41d8cd98f00b204e9800998ecf8427e\n");
    QApplication::clipboard()->setText(QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    Calculate(empty);
    ASSERT_NE(ResultText().size(), 32u) << ResultText();
    EXPECT_EQ(Seen(), Look::None);
    // A message put into the box by the dialog.
    dlg->SetDlgItemText(IDC_MD5, res::LoadString(IDS_BUSY));
    QApplication::clipboard()->setText(QStringLiteral("MD5: d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(Seen(), Look::None);
    EXPECT_EQ(Result()->toolTip(), QString());
}
