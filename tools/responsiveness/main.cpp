// responsiveness [FILE]
// Without FILE, writes a 1 GiB file of pseudo-random bytes into a temporary folder.
// Prints the pre-check's time on the window thread (lease test, and the /proc scan that
// stands in where leases are refused), then the longest delay of a 1 ms timer on the
// window thread while the file is digested, next to the same timer with nothing to do.
#include "platform/sys/TestSeam.h"
#include "res/resource.h"
#include "ui/DigestDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures
{
    double median = 0, max = 0, first = 0;
};

Figures Summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.back()};
}

Figures TimeCheckFile(CDigestDlg &dlg, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        dlg.CheckFile();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double first = ms.front();
    ms.erase(ms.begin());
    Figures figures = Summarise(ms);
    figures.first = first;
    return figures;
}

// The lateness of a 1 ms timer on this thread while `busy` holds: 99th percentile and worst.
Figures TimerLateness(const std::function<bool()> &busy)
{
    std::vector<double> late;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        late.push_back(std::max(0.0, (now - last) / 1e6 - 1.0));
        last = now;
    });
    tick.start();
    while (busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (late.empty())
        return {};
    std::sort(late.begin(), late.end());
    return {late[late.size() * 99 / 100], late.back()};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QTemporaryDir dir;
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("1gib.bin"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < 1024; ++i) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()),
                                                  block.size() / 4);
            file.write(block);
        }
    }

    CDigestDlg dlg;
    dlg.Create();
    dlg.show();
    dlg.SetDlgItemText(IDC_PATH, path.toStdString());

    const Figures owned = TimeCheckFile(dlg, 200);
    sys::seam::SetLeasesRefused(true);
    const Figures scan = TimeCheckFile(dlg, 50);
    sys::seam::SetLeasesRefused(false);
    std::printf("checkfile_lease_ms: first %.3f, then median %.3f max %.3f\n", owned.first, owned.median,
                owned.max);
    std::printf("checkfile_proc_scan_ms: first %.3f, then median %.3f max %.3f\n", scan.first, scan.median,
                scan.max);

    // Once for the page cache, then measured.
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer clock;
        clock.start();
        dlg.StartCalculation();
        const Figures busy = TimerLateness([&] { return dlg.IsCalculating(); });
        const double seconds = clock.elapsed() / 1000.0;
        if (round == 1) {
            QElapsedTimer idleClock;
            idleClock.start();
            const Figures idle = TimerLateness([&] { return idleClock.elapsed() < seconds * 1000; });
            std::printf("digest_s: %.2f\nresult: %s\n", seconds, dlg.GetDlgItemText(IDC_MD5).c_str());
            std::printf("window_latency_ms: p99 %.2f max %.2f (idle, same length: p99 %.2f max %.2f)\n",
                        busy.median, busy.max, idle.median, idle.max);
        }
    }
    dlg.DestroyWindow();
    return 0;
}
