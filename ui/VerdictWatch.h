#pragma once

#include "job/FileDigests.h"
#include "platform/gui/ClipboardReader.h"
#include "verify/Verdict.h"

#include <functional>
#include <list>
#include <memory>

#include <QObject>
#include <QString>
#include <set>
#include <string>
#include <vector>

class CDigestProgress;
class CResultEdit;
class QLineEdit;
class QMenu;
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
    // Returns the digests beside the MD5 that the clipboard asks for, to be had in the same read.
    std::vector<verify::Algorithm> OnCalculationStart();
    // The worker's text for the file at `path` went into the box; `found` is what the checksum
    // files beside that file gave, `digests` what was computed of it.
    void OnResultShown(const std::string &path, std::vector<verify::Expected> found, verify::Digests digests);
    // The window is going: a second read still running is stopped and waited for, as a
    // calculation is; nothing more is watched or shown.
    void OnClose();

    // The digests computed per file, for the life of the window.
    CDigestCache &Cache() const { return *m_pCache; }
    // A second read of the shown file runs, for a digest that a reference asked for only
    // after the result.
    bool IsReadingAgain() const;
    // Second reads started so far.
    unsigned ReadsAgain() const { return m_nReadsAgain; }
    // Told the progress of the second read to show when one starts, and null when none runs
    // any longer; the window shows it as a calculation's. Never called from closing on.
    void SetOnReadingAgain(std::function<void(const CDigestProgress *)> onReadingAgain)
    {
        m_onReadingAgain = std::move(onReadingAgain);
    }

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
    std::vector<verify::Expected> ClipboardEvidence(const verify::Digests &digests) const;
    struct SecondRead;
    void ReadAgain(const std::vector<verify::Algorithm> &algorithms, const std::string &md5);
    void OnReadAgain(const std::shared_ptr<SecondRead> &read, const CFileDigests &computed);
    void StopReadingAgain();
    void ShowReadingAgain();
    void CopyFromBox();
    void AddDigestCopies(QMenu *menu);
    void CopyOwn(const QString &text);
    QLineEdit *Box() const;

    CResultEdit &m_box;
    QWidget *m_pDialog = nullptr;
    CClipboardReader m_reader;
    bool m_bCalculating = false;
    bool m_bClosed = false;
    // The file the shown text came from, and what was found beside it.
    std::string m_strShown;
    std::vector<verify::Expected> m_found;
    verify::Digests m_digests;
    // The algorithms a second read of the shown file was started for, found or not.
    std::vector<verify::Algorithm> m_readAgainFor;
    // Those running, the stopped ones among them until they have ended.
    std::list<std::shared_ptr<SecondRead>> m_secondReads;
    unsigned m_nReadsAgain = 0;
    std::function<void(const CDigestProgress *)> m_onReadingAgain;
    const CDigestProgress *m_pShownRead = nullptr; // as last told
    std::shared_ptr<CDigestCache> m_pCache = std::make_shared<CDigestCache>();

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
