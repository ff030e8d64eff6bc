// The verdict: the digest in the result box against digests on the clipboard and those in
// checksum files beside the file (found by the worker). The box looks as before until there
// is something to compare with.
#include "ui/VerdictWatch.h"

#include "ui/ResultEdit.h"
#include "verify/ClipboardText.h"
#include "verify/Digest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

CVerdictWatch::CVerdictWatch(CResultEdit &box) : m_box(box) {}

CVerdictWatch::~CVerdictWatch() = default;

QLineEdit *CVerdictWatch::Box() const
{
    return m_box.GetSafeHwnd();
}

void CVerdictWatch::Attach(QWidget *dialog)
{
    m_pDialog = dialog;
    if (QLineEdit *box = Box()) {
        connect(box, &QLineEdit::textChanged, this, [this] { Drop(); });
        box->installEventFilter(this);
    }
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { OnClipboardChange(); });
    dialog->installEventFilter(this);
    ReadClipboard();
}

bool CVerdictWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (m_bClosed)
        return false;
    // Looks again whenever the window becomes active: on Wayland only the focused window
    // learns of clipboard changes.
    if (watched == m_pDialog && event->type() == QEvent::WindowActivate) {
        ReadClipboard();
        return false;
    }
    QLineEdit *box = Box();
    if (watched != box)
        return false;
    // The box's copy, by key or from its menu, goes through here so that it is known as ours.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        CopyFromBox();
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        QMenu *menu = box->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (auto *copy = menu->findChild<QAction *>(QStringLiteral("edit-copy"))) {
            disconnect(copy, &QAction::triggered, nullptr, nullptr);
            connect(copy, &QAction::triggered, this, [this] { CopyFromBox(); });
        }
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return false;
}

void CVerdictWatch::CopyFromBox()
{
    QLineEdit *box = Box();
    if (!box || !box->hasSelectedText())
        return;
    m_strOwnCopy = box->selectedText();
    m_bCopying = true;
    box->copy();
    m_bCopying = false;
}

void CVerdictWatch::OnCalculationStart()
{
    Drop(); // it spoke of the last file
    m_bCalculating = true;
}

void CVerdictWatch::OnResultShown(const std::string &path, std::vector<verify::Expected> found)
{
    // Runs right after the worker's text went in.
    m_bCalculating = false;
    m_found = std::move(found);
    const QLineEdit *box = Box();
    if (box && verify::IsDigestText(box->text().toStdString())) {
        m_strShown = path;
        if (m_bFreshForNext) {
            m_freshFor.insert(path);
            m_bFreshForNext = false;
        }
    }
    Refresh();
}

void CVerdictWatch::OnClose()
{
    m_bClosed = true;
    disconnect();
}

void CVerdictWatch::Drop()
{
    // A verdict speaks of the text it was made for, and of the file that text came from.
    m_strShown.clear();
    m_found.clear();
    m_box.ClearVerdict();
}

void CVerdictWatch::NewCopy()
{
    ++m_nCopy;
    m_freshFor.clear();
    if (!m_strShown.empty())
        m_freshFor.insert(m_strShown);
    m_bFreshForNext = true;
}

void CVerdictWatch::OnClipboardChange()
{
    NewCopy();
    if (m_bCopying)
        m_nOwnCopy = m_nCopy;
    // What the last copy gave no longer holds.
    m_clipboard.clear();
    Update();
    ReadClipboard();
}

void CVerdictWatch::ReadClipboard()
{
    // A copy out of our own box (the user's Ctrl+C there) is no evidence. Where the platform
    // says who owns the clipboard, that settles it without a read.
    if (m_bClosed || QApplication::clipboard()->ownsClipboard()) {
        m_clipboard.clear();
        Update();
        return;
    }
    const unsigned nCopy = m_nCopy;
    m_reader.Read(verify::kMaxClipboardText, [this, nCopy](std::optional<QString> text) {
        // A read that was given up says nothing; one overtaken by a newer copy neither.
        if (nCopy != m_nCopy || m_bClosed)
            return;
        TakeClipboardText(nCopy, text.value_or(QString()));
    });
}

void CVerdictWatch::TakeClipboardText(unsigned nCopy, const QString &text)
{
    if (m_nOwnCopy == nCopy && text != m_strOwnCopy) {
        // Another program copied while we heard nothing of it (an unfocused window on Wayland).
        m_nOwnCopy = 0;
        NewCopy();
        nCopy = m_nCopy;
    }
    m_clipboard.clear();
    if (m_nOwnCopy != nCopy)
        m_clipboard = verify::DigestsInText(text.toStdString());
    Update();
}

void CVerdictWatch::Update()
{
    // While a calculation runs the box still shows the last file's text: no verdict on it.
    if (!m_bCalculating)
        Refresh();
}

void CVerdictWatch::Refresh()
{
    const QLineEdit *box = Box();
    if (m_bClosed || !box)
        return;
    // Only a digest gets a verdict: never an error text, a message or the notice.
    const std::string text = box->text().toStdString();
    if (!verify::IsDigestText(text)) {
        m_box.ClearVerdict();
        return;
    }
    std::vector<verify::Expected> expected = ClipboardEvidence(text);
    expected.insert(expected.end(), m_found.begin(), m_found.end());
    m_box.SetVerdict(verify::Compare(text, expected));
}

std::vector<verify::Expected> CVerdictWatch::ClipboardEvidence(const std::string &md5) const
{
    if (m_freshFor.count(m_strShown))
        return m_clipboard;
    // A copy made for another download: it may confirm this file, but its mismatch says nothing.
    std::vector<verify::Expected> confirming;
    for (const verify::Expected &e : m_clipboard) {
        const verify::Verdict v = verify::Compare(md5, {e});
        if (v.IsMatch())
            confirming.push_back(e);
    }
    return confirming;
}
