// The verdict: the digest in the result box against a digest on the clipboard and those
// in checksum files beside the file (found by the worker). The box looks as before until
// there is something to compare with.
#include "ui/VerdictWatch.h"

#include "ui/ResultEdit.h"
#include "verify/ClipboardText.h"
#include "verify/Digest.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>

CVerdictWatch::CVerdictWatch(CResultEdit &box) : m_box(box) {}

CVerdictWatch::~CVerdictWatch() = default;

QLineEdit *CVerdictWatch::Box() const
{
    return m_box.GetSafeHwnd();
}

void CVerdictWatch::Attach(QWidget *dialog)
{
    m_pDialog = dialog;
    if (QLineEdit *box = Box())
        connect(box, &QLineEdit::textChanged, this, [this] { Drop(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { OnClipboardChange(); });
    dialog->installEventFilter(this);
}

bool CVerdictWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Looks again whenever the window becomes active: on Wayland only the focused window
    // learns of clipboard changes.
    if (watched == m_pDialog && event->type() == QEvent::WindowActivate)
        Update();
    return false;
}

void CVerdictWatch::OnCalculationStart()
{
    Drop(); // it spoke of the last file
    m_bCalculating = true;
}

void CVerdictWatch::OnResultShown(std::vector<verify::Expected> found)
{
    // Runs right after the worker's text went in.
    m_bCalculating = false;
    m_found = std::move(found);
    Refresh();
}

void CVerdictWatch::OnClose()
{
    m_bClosed = true;
    disconnect();
    if (m_pDialog)
        m_pDialog->removeEventFilter(this);
}

void CVerdictWatch::Drop()
{
    // A verdict speaks of the text it was made for, and of the file that text came from.
    m_found.clear();
    m_box.ClearVerdict();
}

void CVerdictWatch::OnClipboardChange()
{
    // A copy out of our own box (the user's Ctrl+C there) is no evidence. Most platforms
    // say so through ownsClipboard; for the others, know it by the moment it happens.
    const QClipboard *clipboard = QApplication::clipboard();
    const QLineEdit *box = Box();
    if (!clipboard->ownsClipboard() && box && box->hasFocus() && box->hasSelectedText() &&
        clipboard->text() == box->selectedText())
        m_pOwnCopy = clipboard->mimeData();
    Update();
}

std::optional<std::string> CVerdictWatch::ClipboardDigest() const
{
    const QClipboard *clipboard = QApplication::clipboard();
    if (clipboard->ownsClipboard() || (m_pOwnCopy && m_pOwnCopy == clipboard->mimeData()))
        return std::nullopt;
    const QString text = clipboard->text();
    if (std::size_t(text.size()) > verify::kMaxClipboardText)
        return std::nullopt;
    return verify::DigestInText(text.toStdString());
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
    std::vector<verify::Expected> expected;
    if (std::optional<std::string> digest = ClipboardDigest())
        expected.push_back({verify::Source::Clipboard, {}, std::move(*digest)});
    expected.insert(expected.end(), m_found.begin(), m_found.end());
    m_box.SetVerdict(verify::Compare(text, expected));
}
