#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Other programs that own the clipboard during a test; every one still running is killed
// when the test ends them or the object goes.
class CClipboardOwners
{
  public:
    CClipboardOwners() = default;
    ~CClipboardOwners() { EndAll(); }
    CClipboardOwners(const CClipboardOwners &) = delete;
    CClipboardOwners &operator=(const CClipboardOwners &) = delete;

    // Starts `program` with `args`; null when it did not start.
    QProcess *Start(const QString &program, const QStringList &args);
    // xclip, owning `text` and answering for it until the next copy; null when it did not start.
    QProcess *StartXclip(const QByteArray &text);
    // Another program copies `text`: on X through xclip; elsewhere the platform keeps the
    // clipboard in this process, and the test's copy is as foreign to the window as any.
    // Returns once the copy is heard, with xclip on X, else null.
    QProcess *Copy(const QString &text);
    void EndAll();

  private:
    std::vector<std::unique_ptr<QProcess>> m_owners;
};
