// The window without a mouse and through a screen reader: the verdict's words on keyboard
// focus, both values of a mismatch, the digests to copy, the controls' names and relations,
// and the accessibility events that carry what arrives.
#include "ClipboardOwners.h"
#include "VerdictFixture.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>

#include <csignal>
#include <memory>
#include <vector>
#include <QToolTip>

namespace {

std::string Sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}

// The accessibility events of one kind that reach the platform, for as long as it lives.
class EventLog
{
  public:
    EventLog()
    {
        s_log = this;
        // Only a platform with an accessibility bridge (xcb) sends events at all.
        QAccessible::setActive(true);
        m_before = QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            if (s_log)
                s_log->m_events.push_back({event->object(), event->type()});
        });
    }
    ~EventLog()
    {
        QAccessible::installUpdateHandler(m_before);
        s_log = nullptr;
    }
    int Count(QObject *object, QAccessible::Event type) const
    {
        return int(std::count_if(m_events.begin(), m_events.end(),
                                 [&](const auto &e) { return e.first == object && e.second == type; }));
    }
    void Clear() { m_events.clear(); }
    // Whether events reach a handler at all: only once a platform bridge is active, which on
    // X happens when the AT-SPI bus has answered (asynchronously).
    static bool Works() { return QTest::qWaitFor([] { return QAccessible::isActive(); }, NeedsBridge() ? 60000 : 0); }
    static bool NeedsBridge() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

  private:
    static inline EventLog *s_log = nullptr;
    QAccessible::UpdateHandler m_before = nullptr;
    std::vector<std::pair<QObject *, QAccessible::Event>> m_events;
};

// Copies as another program would: on X through xclip, which owns the copy until the next;
// elsewhere the platform keeps the clipboard in this process. Waits until the window has
// heard and read each copy.
class OtherProgram
{
  public:
    explicit OtherProgram(const CVerdictWatch &watch) : m_watch(watch) {}
    void Copy(const QString &text)
    {
        m_owners.Copy(text);
        // Set against the result still shown first: a calculation that cut that read short
        // would leave the copy unproven for the next file.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return m_watch.PendingClipboardReads() == 0 && !m_watch.IsReadingAgain(); }, 60000));
        QCoreApplication::processEvents();
    }

  private:
    const CVerdictWatch &m_watch;
    CClipboardOwners m_owners;
};

QMenu *OpenMenu(QLineEdit *box)
{
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(4, 4), box->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(box, &menu);
    QMenu *shown = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return shown != nullptr;
        },
        30000);
    return opened ? shown : nullptr;
}

} // namespace

TEST_F(VerdictTest, KeyboardFocusShowsTheVerdictsWordsBelowTheBox)
{
    const QByteArray data("not what was published");
    OtherProgram copier(dlg->GetVerdictWatch());
    copier.Copy(QStringLiteral("MD5: %1\n").arg(QString::fromLatin1(kOther)));
    Calculate(MakeFile("mismatch.bin", data));
    ASSERT_EQ(Seen(), Look::Mismatch);
    const QString words = Result()->toolTip();

    struct Row
    {
        const char *what;
        Qt::FocusReason reason;
        bool shows;
    };
    const Row rows[] = {
        {"Tab", Qt::TabFocusReason, true},
        {"Shift+Tab", Qt::BacktabFocusReason, true},
        {"a click", Qt::MouseFocusReason, false},
        {"the program", Qt::OtherFocusReason, false},
    };
    for (const Row &row : rows) {
        QToolTip::hideText();
        Button(IDOK)->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 30000));
        Result()->setFocus(row.reason);
        if (row.shows) {
            ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 30000)) << row.what;
            EXPECT_EQ(QToolTip::text(), words) << row.what;
            EXPECT_EQ(Result()->accessibleDescription(), words) << row.what << ": screen readers keep it";
        } else {
            QCoreApplication::processEvents();
            EXPECT_FALSE(QToolTip::isVisible()) << row.what;
        }
    }

    // The tip never covers the box's text, from focus or from the pointer.
    QToolTip::hideText();
    Button(IDOK)->setFocus(Qt::OtherFocusReason);
    Result()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 30000));
    QWidget *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    ASSERT_NE(tip, nullptr);
    const QRect box(Result()->mapToGlobal(QPoint(0, 0)), Result()->size());
    EXPECT_FALSE(tip->frameGeometry().intersects(box)) << "the tip covers the digest";
    QHelpEvent hover(QEvent::ToolTip, QPoint(20, 10), Result()->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(Result(), &hover);
    EXPECT_FALSE(tip->frameGeometry().intersects(box)) << "the hover tip covers the digest";
}

TEST_F(VerdictTest, AMismatchNamesTheExpectedAndTheFilesOwnDigest)
{
    const QByteArray data("a download gone wrong");
    const std::string sha256 = Sha256(data), other = Sha256("something else");
    struct Row
    {
        const char *name, *clipboard;
        std::string expected, own;
        const char *algorithm;
    };
    const Row rows[] = {
        {"md5", "MD5: %1", kOther, Md5(data), "MD5"},
        {"sha256", "SHA256 (f.iso) = %1", other, sha256, "SHA-256"},
    };
    OtherProgram copier(dlg->GetVerdictWatch());
    for (const Row &row : rows) {
        copier.Copy(QString::fromLatin1(row.clipboard).arg(QString::fromStdString(row.expected)));
        ASSERT_FALSE(Folder(row.name).empty());
        Calculate(MakeFile(QStringLiteral("%1/f.iso").arg(row.name), data));
        ASSERT_EQ(Seen(), Look::Mismatch) << row.name;
        const QStringList lines = Result()->toolTip().split(u'\n');
        EXPECT_TRUE(lines.size() >= 2 && lines[0].endsWith(QString::fromStdString(row.expected))) << row.name;
        EXPECT_TRUE(lines.contains(Words(IDS_VERDICT_OWN).arg(row.algorithm, QString::fromStdString(row.own))))
            << row.name << ": " << Result()->toolTip().toStdString();
        for (const QString &line : lines)
            EXPECT_FALSE(line.trimmed().isEmpty()) << row.name << ": an empty line";
        EXPECT_EQ(Result()->accessibleDescription(), Result()->toolTip()) << row.name;
    }
}

TEST_F(VerdictTest, TheMenuCopiesEachDigestComputed)
{
    const QByteArray data("copy me whole");
    const std::string sha256 = Sha256(data);
    OtherProgram copier(dlg->GetVerdictWatch());
    copier.Copy(QStringLiteral("SHA256 (f.iso) = %1").arg(QString::fromStdString(sha256)));
    Calculate(MakeFile("f.iso", data));
    ASSERT_EQ(Seen(), Look::Match);

    const struct
    {
        const char *name;
        std::string digest;
    } rows[] = {{"MD5", Md5(data)}, {"SHA-256", sha256}};
    for (const auto &row : rows) {
        QMenu *menu = OpenMenu(Result());
        ASSERT_NE(menu, nullptr);
        QAction *copy = menu->findChild<QAction *>(QStringLiteral("copy-") + row.name);
        ASSERT_NE(copy, nullptr) << row.name;
        EXPECT_EQ(copy->text(), Words(IDS_COPY_DIGEST).arg(row.name));
        copy->trigger();
        menu->close();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), row.digest) << row.name;
        QCoreApplication::processEvents();
        EXPECT_NE(Seen(), Look::Mismatch) << row.name << ": our own copy is no evidence";
    }

    // A message has no digest to copy.
    dlg->SetDlgItemText(IDC_MD5, res::LoadString(IDS_NOT_FOUND));
    QMenu *menu = OpenMenu(Result());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QAction *>(QStringLiteral("copy-MD5")), nullptr);
    menu->close();
}

TEST_F(DialogTest, ScreenReadersGetTheLabelsNamesAndTheBrowseButtonsName)
{
    struct Row
    {
        QWidget *control;
        QString name;
    };
    const Row rows[] = {
        {Path(), QStringLiteral("文件：")},
        {Result(), QStringLiteral("MD5：")},
        {Browse(), Words(IDS_BROWSE_NAME)},
    };
    for (const Row &row : rows) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(row.control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), row.name) << row.control->objectName().toStdString();
    }
    EXPECT_EQ(Browse()->text(), QStringLiteral("...")) << "the caption stays";
    // The boxes are labelled by their labels.
    for (QLineEdit *box : {Path(), Result()}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        const auto labelled = iface->relations(QAccessible::Label);
        ASSERT_EQ(labelled.size(), 1) << box->objectName().toStdString();
        EXPECT_TRUE(qobject_cast<QLabel *>(labelled[0].first->object())) << box->objectName().toStdString();
    }
}

TEST_F(VerdictTest, WhatArrivesInTheBoxIsToldToScreenReadersWithoutMovingTheFocus)
{
    EventLog log;
    if (!EventLog::Works())
        GTEST_SKIP() << "no accessibility bridge on this platform (run on X by ui.access.xcb)";
    const QByteArray data("said aloud");
    OtherProgram copier(dlg->GetVerdictWatch());
    copier.Copy(QString::fromStdString(Md5(data)));
    Calculate(MakeFile("said.bin", data));
    ASSERT_EQ(Seen(), Look::Match);
    EXPECT_GE(log.Count(Result(), QAccessible::ValueChanged), 1) << "the digest";
    EXPECT_GE(log.Count(Result(), QAccessible::DescriptionChanged), 1) << "the verdict";
    EXPECT_EQ(dlg->focusWidget(), Path()) << "the focus stays where Enter was pressed, as it always did";

    log.Clear();
    dlg->SetDlgItemText(IDC_PATH, "");
    Type(dir.filePath("missing.bin").toStdString());
    QTest::keyClick(Path(), Qt::Key_Return);
    EXPECT_EQ(ResultText(), res::LoadString(IDS_NOT_FOUND));
    EXPECT_GE(log.Count(Result(), QAccessible::ValueChanged), 1) << "the message";
    EXPECT_GE(log.Count(Result(), QAccessible::DescriptionChanged), 1) << "the verdict gone";
}

TEST_F(DialogTest, ALongDigestsProgressIsToldAtACalmPace)
{
    EventLog log;
    if (!EventLog::Works())
        GTEST_SKIP() << "no accessibility bridge on this platform (run on X by ui.access.xcb)";
    Type(MakeSparseFile("long.bin", qint64(2) << 30));
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(dlg->IsShowingProgress());
    ASSERT_TRUE(WaitIdle(300000));
    const int told = log.Count(Result(), QAccessible::DescriptionChanged);
    EXPECT_GE(told, 2) << "the progress must be told";
    EXPECT_LE(told, 13) << "about once a tenth, not each sample";
}
