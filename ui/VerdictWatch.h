#pragma once

#include "platform/gui/ClipboardReader.h"
#include "verify/Verdict.h"

#include <QObject>
#include <QString>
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
    // The worker's text went into the box; `found` is what the checksum files beside its file gave.
    void OnResultShown(std::vector<verify::Expected> found);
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
    void CopyFromBox();
    QLineEdit *Box() const;

    CResultEdit &m_box;
    QWidget *m_pDialog = nullptr;
    CClipboardReader m_reader;
    bool m_bCalculating = false;
    bool m_bClosed = false;
    // What was found beside the file the shown text came from.
    std::vector<verify::Expected> m_found;

    // Each change of the clipboard is a new copy. Our own copy out of the box is known by its
    // number, which the next change of anyone's ends, and by its text where no change was heard.
    unsigned m_nCopy = 0;
    unsigned m_nOwnCopy = 0; // 0: none
    bool m_bCopying = false;
    QString m_strOwnCopy;
    // The digests the clipboard's text gave, as last read.
    std::vector<verify::Expected> m_clipboard;
};
