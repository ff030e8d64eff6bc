#pragma once

#include "res/resource.h"
#include "ui/DigestDlg.h"

#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// The main dialog made from its template and shown under the offscreen platform, with a
// folder for test files. The window is destroyed at the end, waiting for its worker.
class DialogTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
    // A new main window in `dlg`, shown and active.
    void OpenWindow();

    QLineEdit *Path() const;
    QLineEdit *Result() const;
    QPushButton *Button(int id) const;
    QPushButton *Browse() const { return Button(IDC_BROWSE); }
    QPushButton *Calculate() const { return Button(IDOK); }

    // A file of the given contents in the test folder; its path.
    std::string MakeFile(const QString &name, const QByteArray &contents);
    // A sparse file of the given size.
    std::string MakeSparseFile(const QString &name, qint64 size);

    // Drops the files on the dialog as the desktop does.
    void Drop(const QStringList &paths);
    // Drops what the desktop sends as text/uri-list, one URI a line.
    void DropUriList(const QByteArray &uriList);
    void DropMime(QMimeData &mime);
    // Types the path into the path box, as the user does.
    void Type(const std::string &path);
    // Waits until no calculation runs.
    bool WaitIdle(int ms = 30000);
    std::string ResultText() const { return Result()->text().toStdString(); }
    std::string PathText() const { return Path()->text().toStdString(); }

    static std::string Md5(const QByteArray &data);

    std::unique_ptr<CDigestDlg> dlg;
    QTemporaryDir dir;
};

// HOME set to a folder for as long as it lives, as the user's home folder.
class HomeFolder
{
  public:
    explicit HomeFolder(const QString &path) : m_before(qgetenv("HOME")) { qputenv("HOME", path.toUtf8()); }
    ~HomeFolder() { qputenv("HOME", m_before); }
    HomeFolder(const HomeFolder &) = delete;
    HomeFolder &operator=(const HomeFolder &) = delete;

  private:
    QByteArray m_before;
};

// Pixels of the area that have the colour (alpha ignored), on a grabbed image.
int CountColour(const QImage &image, const QRect &area, QRgb colour);
