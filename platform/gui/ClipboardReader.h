#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Reads the clipboard's text without ever making the window thread wait for the program that
// owns it. Where the clipboard lives in another program (X11, and Wayland sessions with an X
// server beside them), the text is asked for over a connection of our own on a thread of its
// own, and a read that gets no answer within the bound is given up. Where the platform keeps
// the clipboard in this process (offscreen) or this process owns it, Qt's copy is read at once.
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
    // Reads started and not yet answered or given up.
    int PendingReads() const { return m_nPending; }

    // How long an owner may take to answer.
    static std::chrono::milliseconds GiveUpAfter();
    static void SetGiveUpAfter(std::chrono::milliseconds bound);

  private:
    struct Shared;
    std::shared_ptr<Shared> m_pShared;
    int m_nPending = 0;
};
