#pragma once

#include "platform/gui/ClipboardReader.h"
#include "verify/Verdict.h"

#include <QObject>
#include <QString>
#include <set>
#include <string>
#include <vector>

class CResultEdit;
class QLineEdit;
class QWidget;

// The verdict on the digest in the result box, kept on the window side: what the clipboard
// and the checksum files beside the file say of it, and when the clipboard counts. The
// dialog owns it and calls it when its controls exist, when a calculation starts, when a
// result is shown and when it closes; the box only draws what this decides.
class CVerdictWatch : public QObject
{
  public:
    explicit CVerdictWatch(CResultEdit &box);
    ~CVerdictWatch() override;

    // Watches the clipboard, the box's text and the window's activation.
    void Attach(QWidget *dialog);
    // A calculation starts: the verdict on the last text goes, and none comes until its result.
    void OnCalculationStart();
    // The worker's text for the file at `path` went into the box; `found` is what the checksum
    // files beside that file gave.
    void OnResultShown(const std::string &path, std::vector<verify::Expected> found);
    // The window is going: nothing more is watched or shown.
    void OnClose();

    // The clipboard reads started and not yet answered, for those who watch from outside.
    int PendingClipboardReads() const { return m_reader.PendingReads(); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Update();
    void Refresh();
    void Drop();
    void OnClipboardChange();
    void ReadClipboard();
    void TakeClipboardText(unsigned nCopy, const QString &text);
    void NewCopy();
    std::vector<verify::Expected> ClipboardEvidence(const std::string &md5) const;
    void CopyFromBox();
    QLineEdit *Box() const;

    CResultEdit &m_box;
    QWidget *m_pDialog = nullptr;
    CClipboardReader m_reader;
    bool m_bCalculating = false;
    bool m_bClosed = false;
    // The file the shown text came from, and what was found beside it.
    std::string m_strShown;
    std::vector<verify::Expected> m_found;

    // Each change of the clipboard is a new copy. Our own copy out of the box is known by its
    // number, which the next change of anyone's ends, and by its text where no change was heard.
    unsigned m_nCopy = 0;
    unsigned m_nOwnCopy = 0; // 0: none
    bool m_bCopying = false;
    QString m_strOwnCopy;
    // The digests the clipboard's text gave, as last read.
    std::vector<verify::Expected> m_clipboard;
    // The files whose results the clipboard's copy speaks of in full, mismatch included: the
    // one shown when it was copied and the first one shown after. For any other file an old
    // copy is stale: it may still confirm a match, never turn the box red.
    std::set<std::string> m_freshFor;
    bool m_bFreshForNext = false;
};
