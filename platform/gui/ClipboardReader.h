#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Reads the clipboard's text without ever making the window thread wait for the program that
// owns it. Where the clipboard lives in another program (X11, and Wayland sessions with an X
// server beside them), the text is asked for over a connection of our own on a thread of its
// own, and a read that gets no answer within the bound is given up. One request is open at a
// time: a read asked for meanwhile waits for it (only the newest such read is kept), since
// some compositors' clipboard bridges fail on requests made together. Where the platform keeps
// the clipboard itself (pure Wayland, offscreen) or this process owns it, Qt's copy is read at
// once, for one text type only: Qt waits up to a second on each type an owner leaves unanswered.
class CClipboardReader : public QObject
{
  public:
    // The text, or none: no text, more than `maxChars`, or no answer in time.
    using Done = std::function<void(std::optional<QString>)>;

    explicit CClipboardReader(QObject *parent = nullptr);
    ~CClipboardReader() override;

    // Starts a read. `done` runs on this object's thread: at once where the text is at hand,
    // otherwise from the event loop later; never after this object is gone.
    void Read(std::size_t maxChars, Done done);
    // Reads started and not yet answered or given up, the one waiting its turn included.
    int PendingReads() const { return m_nPending; }
    // The most requests that were ever open at once (at most one).
    int MostOpen() const { return m_nMostOpen; }

    // How long an owner may take to answer.
    static std::chrono::milliseconds GiveUpAfter();
    static void SetGiveUpAfter(std::chrono::milliseconds bound);

    // Test seam: while set, every request goes to `source` on the window thread instead of the
    // platform, on any platform, and stays open until the `answer` it is handed is called there
    // (once; later calls and calls after the reader is gone do nothing). The one-at-a-time rule
    // holds as for an owner in another program.
    using Answer = std::function<void(std::optional<QString>)>;
    using Source = std::function<void(Answer answer)>;
    static void SetTestSource(Source source);

  private:
    struct Shared;
    void Ask(std::size_t maxChars, Done done);
    void Answered();
    static void Finish(const std::shared_ptr<Shared> &shared, std::size_t maxChars, std::optional<QString> text,
                       const Done &done);

    std::shared_ptr<Shared> m_pShared;
    int m_nPending = 0;
    int m_nOpen = 0;
    int m_nMostOpen = 0;
    // The read that waits for the open request's answer.
    std::optional<std::pair<std::size_t, Done>> m_next;
};

// The one text type to ask an owner for among those it offers: UTF-8 text first; empty for none.
QString ChooseTextFormat(const QStringList &formats);
