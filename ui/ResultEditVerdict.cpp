// The result box's verdict look: a clear green or red box, a mark at its right end, and
// words for the tooltip and screen readers. The text stays blue, so the background is
// always light, whatever the desktop's palette.
#include "ui/ResultEdit.h"

#include "platform/gui/DC.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

namespace {

constexpr COLORREF kMatchBack = RGB(170, 230, 170);
constexpr COLORREF kMatchMark = RGB(0, 110, 0);
constexpr COLORREF kMismatchBack = RGB(255, 190, 190);
constexpr COLORREF kMismatchMark = RGB(180, 0, 0);

// The check mark or the cross, drawn as lines so that no font has to have the glyphs.
class CVerdictMark : public QWidget
{
  public:
    explicit CVerdictMark(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    void SetMatch(bool bMatch)
    {
        m_bMatch = bMatch;
        update();
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal w = width(), h = height();
        const qreal side = qMin(w, h) * 0.6;
        const QRectF box((w - side) / 2, (h - side) / 2, side, side);
        QPen pen(ToQColor(m_bMatch ? kMatchMark : kMismatchMark), qMax<qreal>(2.0, side / 5));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath path;
        if (m_bMatch) {
            path.moveTo(box.left(), box.top() + box.height() * 0.55);
            path.lineTo(box.left() + box.width() * 0.38, box.bottom());
            path.lineTo(box.right(), box.top());
        } else {
            path.moveTo(box.topLeft());
            path.lineTo(box.bottomRight());
            path.moveTo(box.topRight());
            path.lineTo(box.bottomLeft());
        }
        painter.drawPath(path);
    }

  private:
    bool m_bMatch = true;
};

QString Text(unsigned id)
{
    return QString::fromStdString(res::LoadString(id));
}

// One line per source: what it was and, on a mismatch, the digest it gave. An MD5 is
// described in the words it always had; another digest names its algorithm.
QString Describe(const verify::Comparison &c)
{
    if (c.expected.algorithm != verify::Algorithm::Md5) {
        const QString algorithm = QString::fromLatin1(verify::AlgorithmName(c.expected.algorithm));
        const QString digest = QString::fromStdString(c.expected.digest);
        if (c.expected.source == verify::Source::Clipboard)
            return c.bMatch ? Text(IDS_VERDICT_CLIPBOARD_ALG_MATCH).arg(algorithm)
                            : Text(IDS_VERDICT_CLIPBOARD_ALG_MISMATCH).arg(algorithm, digest);
        const QString file = QFile::decodeName(QByteArray::fromStdString(c.expected.name));
        return c.bMatch ? Text(IDS_VERDICT_FILE_ALG_MATCH).arg(file, algorithm)
                        : Text(IDS_VERDICT_FILE_ALG_MISMATCH).arg(file, algorithm, digest);
    }
    if (c.expected.source == verify::Source::Clipboard)
        return c.bMatch ? Text(IDS_VERDICT_CLIPBOARD_MATCH)
                        : Text(IDS_VERDICT_CLIPBOARD_MISMATCH).arg(QString::fromStdString(c.expected.digest));
    const QString name = QFile::decodeName(QByteArray::fromStdString(c.expected.name));
    return c.bMatch ? Text(IDS_VERDICT_FILE_MATCH).arg(name)
                    : Text(IDS_VERDICT_FILE_MISMATCH).arg(name, QString::fromStdString(c.expected.digest));
}

} // namespace

void CResultEdit::SetVerdict(const verify::Verdict &verdict, const verify::Digests &own)
{
    QLineEdit *edit = GetSafeHwnd();
    if (verdict.IsEmpty() || !edit) {
        ClearVerdict();
        return;
    }
    if (!HasVerdict()) {
        m_strPlainToolTip = edit->toolTip();
        m_strPlainDescription = edit->accessibleDescription();
    }
    const bool bMatch = verdict.IsMatch();
    m_nVerdict = bMatch ? VerdictMatch : VerdictMismatch;
    m_brVerdict.CreateSolidBrush(bMatch ? kMatchBack : kMismatchBack);

    QStringList lines;
    for (const verify::Comparison &c : verdict.items) {
        lines << Describe(c);
        // Both values side by side, to compare by eye or copy.
        const auto it = own.find(c.expected.algorithm);
        if (!c.bMatch && it != own.end() && !it->second.empty())
            lines << Text(IDS_VERDICT_OWN).arg(QString::fromLatin1(verify::AlgorithmName(it->first)),
                                               QString::fromStdString(it->second));
    }
    edit->setToolTip(lines.join(u'\n'));
    edit->setAccessibleDescription(lines.join(u'\n'));

    // The mark takes a square at the right end, inside the frame; the text stops short of it.
    const int inside = edit->height() - 4;
    if (!m_pMark)
        m_pMark = new CVerdictMark(edit);
    static_cast<CVerdictMark *>(m_pMark.data())->SetMatch(bMatch);
    m_pMark->setGeometry(edit->width() - 2 - inside, 2, inside, inside);
    m_pMark->show();
    edit->setTextMargins(0, 0, inside, 0);
    edit->update();
}

void CResultEdit::ClearVerdict()
{
    QLineEdit *edit = GetSafeHwnd();
    if (!HasVerdict() || !edit)
        return;
    m_nVerdict = VerdictNone;
    m_brVerdict.DeleteObject();
    edit->setToolTip(m_strPlainToolTip);
    edit->setAccessibleDescription(m_strPlainDescription);
    if (m_pMark)
        m_pMark->hide();
    edit->setTextMargins(0, 0, 0, 0);
    edit->update();
}

QPoint ToolTipPosition(const QWidget *box, const QPoint &cursor)
{
    // The tip goes a little below and right of the point it is given, or above it where the
    // screen ends: from the box's bottom edge, either way clear of its text.
    return QPoint(cursor.x(), box->mapToGlobal(QPoint(0, box->height())).y());
}

void CResultEdit::ShowToolTip(const QPoint &cursor)
{
    QLineEdit *edit = GetSafeHwnd();
    if (edit && !edit->toolTip().isEmpty())
        QToolTip::showText(ToolTipPosition(edit, cursor), edit->toolTip(), edit);
}

HBRUSH CResultEdit::VerdictColours(CDC *pDC) const
{
    if (!HasVerdict())
        return nullptr;
    pDC->SetBkColor(m_brVerdict.Colour());
    return m_brVerdict;
}
