// The verdict: the digest in the result box against a digest on the clipboard and those
// in checksum files beside the file (found by the worker). The box looks as before until
// there is something to compare with.
#include "ui/DigestDlg.h"

#include "res/resource.h"
#include "verify/ClipboardText.h"
#include "verify/Digest.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <functional>

namespace {

// Looks again whenever the window becomes active: on Wayland only the focused window
// learns of clipboard changes.
class CActivationWatch : public QObject
{
  public:
    CActivationWatch(QObject *parent, std::function<void()> onActivate)
        : QObject(parent), m_onActivate(std::move(onActivate))
    {
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::WindowActivate)
            m_onActivate();
        return false;
    }

  private:
    std::function<void()> m_onActivate;
};

} // namespace

void CDigestDlg::InitVerdict()
{
    if (auto *box = qobject_cast<QLineEdit *>(GetDlgItem(IDC_MD5)))
        connect(box, &QLineEdit::textChanged, this, [this] { DropVerdict(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { OnClipboardChange(); });
    installEventFilter(new CActivationWatch(this, [this] { UpdateVerdict(); }));
}

void CDigestDlg::SetExpected(std::vector<verify::Expected> expected)
{
    m_foundByWorker = std::move(expected);
}

void CDigestDlg::ShowVerdict()
{
    // Runs on the window thread while the worker waits, right after its text went in.
    m_foundForShown = std::move(m_foundByWorker);
    m_foundByWorker.clear();
    RefreshVerdict();
}

void CDigestDlg::DropVerdict()
{
    // A verdict speaks of the text it was made for, and of the file that text came from.
    m_foundForShown.clear();
    m_editResult.ClearVerdict();
}

void CDigestDlg::OnClipboardChange()
{
    // A copy out of our own box (the user's Ctrl+C there) is no evidence. Most platforms
    // say so through ownsClipboard; for the others, know it by the moment it happens.
    const QClipboard *clipboard = QApplication::clipboard();
    const auto *box = qobject_cast<QLineEdit *>(GetDlgItem(IDC_MD5));
    if (!clipboard->ownsClipboard() && box && box->hasFocus() && box->hasSelectedText() &&
        clipboard->text() == box->selectedText())
        m_pOwnCopy = clipboard->mimeData();
    UpdateVerdict();
}

std::optional<std::string> CDigestDlg::ClipboardDigest() const
{
    const QClipboard *clipboard = QApplication::clipboard();
    if (clipboard->ownsClipboard() || (m_pOwnCopy && m_pOwnCopy == clipboard->mimeData()))
        return std::nullopt;
    const QString text = clipboard->text();
    if (std::size_t(text.size()) > verify::kMaxClipboardText)
        return std::nullopt;
    return verify::DigestInText(text.toStdString());
}

void CDigestDlg::UpdateVerdict()
{
    // While a calculation runs the box still shows the last file's text: no verdict on it.
    if (!IsCalculating())
        RefreshVerdict();
}

void CDigestDlg::RefreshVerdict()
{
    if (IsWindowDestroyed())
        return;
    // Only a digest gets a verdict: never an error text, a message or the notice.
    const std::string text = GetDlgItemText(IDC_MD5);
    if (!verify::IsDigestText(text)) {
        m_editResult.ClearVerdict();
        return;
    }
    std::vector<verify::Expected> expected;
    if (std::optional<std::string> digest = ClipboardDigest())
        expected.push_back({verify::Source::Clipboard, {}, std::move(*digest)});
    expected.insert(expected.end(), m_foundForShown.begin(), m_foundForShown.end());
    m_editResult.SetVerdict(verify::Compare(text, expected));
}
