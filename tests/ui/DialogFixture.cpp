#include "DialogFixture.h"

#include "platform/gui/FileDialog.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

void DialogTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    OpenWindow();
}

void DialogTest::OpenWindow()
{
    dlg = std::make_unique<CDigestDlg>();
    ASSERT_TRUE(dlg->Create());
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    // Active, as the desktop makes a new window: keys and clicks reach only an active window,
    // and Qt moves the default button with the focus only there.
    dlg->activateWindow();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // A Wayland client cannot ask for the focus: the compositor gives it to a new window.
        // Qt gives the focus back to the window's control a moment after it is active: a
        // click before that would leave the default button with the control that had it.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return dlg->isActiveWindow() && dlg->isAncestorOf(QApplication::focusWidget()); }, 60000))
            << "never given the focus";
    } else {
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }
}

void DialogTest::TearDown()
{
    CFileDialog::SetTestHook({});
    if (dlg)
        dlg->DestroyWindow();
    dlg.reset();
}

QLineEdit *DialogTest::Path() const
{
    return qobject_cast<QLineEdit *>(dlg->GetDlgItem(IDC_PATH));
}
QLineEdit *DialogTest::Result() const
{
    return qobject_cast<QLineEdit *>(dlg->GetDlgItem(IDC_MD5));
}
QPushButton *DialogTest::Button(int id) const
{
    return qobject_cast<QPushButton *>(dlg->GetDlgItem(id));
}

std::string DialogTest::MakeFile(const QString &name, const QByteArray &contents)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path.toStdString();
}

std::string DialogTest::MakeSparseFile(const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    return path.toStdString();
}

void DialogTest::Drop(const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    DropMime(mime);
}

void DialogTest::DropUriList(const QByteArray &uriList)
{
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), uriList);
    DropMime(mime);
}

void DialogTest::DropMime(QMimeData &mime)
{
    const QPointF at(dlg->width() / 2.0, dlg->height() - 10.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &drop);
}

void DialogTest::Type(const std::string &path)
{
    // Into the box, as the user does: with a click, at the end of what stands there.
    QTest::mouseClick(Path(), Qt::LeftButton);
    QTest::keyClick(Path(), Qt::Key_End);
    QTest::keyClicks(Path(), QString::fromStdString(path));
}

bool DialogTest::WaitIdle(int ms)
{
    return QTest::qWaitFor([this] { return !dlg->IsCalculating(); }, ms);
}

std::string DialogTest::Md5(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toStdString();
}

int CountColour(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}
