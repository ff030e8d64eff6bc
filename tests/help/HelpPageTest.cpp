/*
 * Reads the compiled-in help pages as resources and checks them against the program's own strings.
 * The Chinese page must be valid UTF-8, carry an anchor for each window's help ID, quote each
 * message and engine file text exactly, load nothing from elsewhere, link only inside itself, and
 * explain the verdict. The English page is checked the same way while the English UI language is
 * installed, and it must carry the same anchors. Page and Captures are shared helpers: Captures
 * gathers capture group 1 from every match into a set.
 */
#include "platform/locale/UiLanguage.h"
#include "platform/sys/LastError.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

QString Page()
{
    QFile file(":/help/index.html");
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(file.readAll());
    // The decoder flags invalid bytes. An empty result stands for a page that is missing or not
    // UTF-8, which the first test reports.
    return utf8.hasError() ? QString() : text;
}

QSet<QString> Captures(const QString &text, const QString &pattern)
{
    QSet<QString> found;
    // Only capture group 1 is kept, and the set merges repeated values.
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured(1));
    return found;
}

} // namespace

TEST(HelpPage, IsUtf8WithAnAnchorPerWindow)
{
    const QString page = Page();
    ASSERT_FALSE(page.isEmpty()) << "missing or not UTF-8";
    const QSet<QString> ids = Captures(page, R"re(\bid="([^"]+)")re");
    // Each anchor is named ctx- followed by HID_BASE_RESOURCE plus the dialog's ID, the number
    // that help is requested with.
    EXPECT_TRUE(ids.contains(QString("ctx-%1").arg(HID_BASE_RESOURCE + IDD_MAIN_DIALOG)));
    EXPECT_TRUE(ids.contains(QString("ctx-%1").arg(HID_BASE_RESOURCE + IDD_ABOUTBOX)));
}

// The page quotes the messages as the program shows them; a change to one shows up here.
TEST(HelpPage, QuotesEveryMessageExactly)
{
    const QString page = Page();
    for (unsigned id : {IDS_MULTI_DROP, IDS_BAD_PATH, IDS_NOT_FOUND, IDS_ACCESS_DENIED, IDS_IN_USE,
                        IDS_CALCULATING, IDS_BUSY, IDS_GET_HASH_PARAM_ERROR, IDS_HASH_DATA_ERROR,
                        IDS_CREATE_HASH_ERROR, IDS_ACQUIRE_CONTEXT_ERROR}) {
        const QString text = QString::fromStdString(res::LoadString(id));
        ASSERT_FALSE(text.isEmpty()) << id;
        // Messages are escaped as HTML before the search, because characters such as quotes or
        // ampersands appear as entities in the markup.
        EXPECT_TRUE(page.contains(text.toHtmlEscaped())) << "text " << id;
    }
}

// The engine's own wordings for the failures the page explains.
TEST(HelpPage, QuotesTheEnginesFileTexts)
{
    const QString page = Page();
    // Each setter stores an engine error as the last error, and LastErrorText reads it back, so
    // each one must be set before it is read.
    for (void (*set)() :
         {sys::SetLastErrorFileEmpty, sys::SetLastErrorFileBeingWritten, sys::SetLastErrorNotRegularFile}) {
        set();
        const QString text = QString::fromStdString(sys::LastErrorText());
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(page.contains(text.toHtmlEscaped())) << text.toStdString();
    }
}

// It opens from a temporary folder with no network: nothing may be loaded from elsewhere,
// and every link points into the page itself.
TEST(HelpPage, IsSelfContained)
{
    const QString page = Page();
    // With no src attribute anywhere, no image or script can be fetched.
    EXPECT_FALSE(
        page.contains(QRegularExpression(R"(\bsrc\s*=)", QRegularExpression::CaseInsensitiveOption)));
    // With no CSS url() and no @import, no style sheet can pull in outside files.
    EXPECT_FALSE(
        page.contains(QRegularExpression(R"(url\s*\(|@import)", QRegularExpression::CaseInsensitiveOption)));
    const QSet<QString> ids = Captures(page, R"re(\bid="([^"]+)")re");
    const QSet<QString> links = Captures(page, R"re(\bhref="([^"]*)")re");
    EXPECT_FALSE(links.isEmpty());
    for (const QString &link : links) {
        // The assertion stops at the first link that leaves the page.
        ASSERT_TRUE(link.startsWith('#')) << link.toStdString();
        EXPECT_TRUE(ids.contains(link.mid(1))) << link.toStdString();
    }
}

// The section on checking a download quotes the verdict's words as the tooltip shows them.
TEST(HelpPage, ExplainsTheVerdict)
{
    const QString page = Page();
    EXPECT_TRUE(page.contains(R"(id="verify")"));
    EXPECT_TRUE(page.contains(QString::fromStdString(res::LoadString(IDS_VERDICT_CLIPBOARD_MATCH))));
    // arg fills the two lowest-numbered place markers with the name MD5SUMS and with nothing.
    const QString mismatch =
        QString::fromStdString(res::LoadString(IDS_VERDICT_FILE_MISMATCH)).arg("MD5SUMS", "");
    EXPECT_TRUE(page.contains(mismatch)) << mismatch.toStdString();
}

// The English page stands beside the Chinese one: the same anchors, so that F1 lands in the
// same place in either, and the window's English words quoted as the window shows them.
class EnglishHelpPage : public ::testing::Test
{
  protected:
    // en-US must resolve to "en"; otherwise the strings loaded below would not be English.
    void SetUp() override { ASSERT_EQ(UiLanguage::Install({QStringLiteral("en-US")}), QStringLiteral("en")); }
    // Uninstalling restores the default language for the tests that follow.
    void TearDown() override { UiLanguage::Uninstall(); }

    static QString English()
    {
        QFile file(":/help/index.en.html");
        // Unlike Page, this reads the English page without checking that it is valid UTF-8.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(EnglishHelpPage, HasEveryAnchorOfTheChinesePageAndLinksOnlyInside)
{
    const QString page = English();
    ASSERT_FALSE(page.isEmpty());
    const QSet<QString> ids = Captures(page, R"re(\bid="([^"]+)")re");
    // Both pages must have the same set of IDs, so that F1 lands on an existing anchor in either
    // page.
    EXPECT_EQ(ids, Captures(Page(), R"re(\bid="([^"]+)")re"));
    for (const QString &link : Captures(page, R"re(\bhref="([^"]*)")re")) {
        ASSERT_TRUE(link.startsWith('#')) << link.toStdString();
        EXPECT_TRUE(ids.contains(link.mid(1))) << link.toStdString();
    }
    EXPECT_FALSE(page.contains(
        QRegularExpression(R"(\bsrc\s*=|url\s*\(|@import)", QRegularExpression::CaseInsensitiveOption)));
    EXPECT_TRUE(page.contains(R"(<html lang="en">)"));
}

TEST_F(EnglishHelpPage, QuotesEveryMessageAndTheVerdictExactly)
{
    const QString page = English();
    for (unsigned id : {IDS_MULTI_DROP, IDS_BAD_PATH, IDS_NOT_FOUND, IDS_ACCESS_DENIED, IDS_IN_USE,
                        IDS_CALCULATING, IDS_BUSY, IDS_GET_HASH_PARAM_ERROR, IDS_HASH_DATA_ERROR,
                        IDS_CREATE_HASH_ERROR, IDS_ACQUIRE_CONTEXT_ERROR}) {
        const QString text = QString::fromStdString(res::LoadString(id));
        ASSERT_FALSE(text.isEmpty()) << id;
        // Any CJK ideograph in a loaded text shows that the English strings were not the ones
        // installed.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))))
            << "not English: " << id;
        EXPECT_TRUE(page.contains(text.toHtmlEscaped())) << "text " << id << ": " << text.toStdString();
    }
    EXPECT_TRUE(page.contains(QString::fromStdString(res::LoadString(IDS_VERDICT_CLIPBOARD_MATCH))));
    const QString mismatch =
        QString::fromStdString(res::LoadString(IDS_VERDICT_FILE_MISMATCH)).arg("MD5SUMS", "");
    EXPECT_TRUE(page.contains(mismatch)) << mismatch.toStdString();
}
