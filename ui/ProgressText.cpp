#include "ui/ProgressText.h"

#include "res/StringTable.h"
#include "res/resource.h"

#include <QString>
#include <cmath>

namespace {

// Sizes in decimal units, as the speed is given.
QString Size(std::uint64_t bytes)
{
    if (bytes >= 1000000000)
        return QStringLiteral("%1 GB").arg(double(bytes) / 1e9, 0, 'f', 2);
    return QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 1);
}

QString Text(unsigned id)
{
    return QString::fromStdString(res::LoadString(id));
}

QString Duration(double seconds)
{
    const auto whole = static_cast<std::uint64_t>(std::ceil(seconds));
    if (whole < 60)
        return Text(IDS_PROGRESS_SECONDS).arg(whole > 0 ? whole : 1);
    if (whole < 3600)
        return Text(IDS_PROGRESS_MINUTES).arg(whole / 60).arg(whole % 60);
    return Text(IDS_PROGRESS_HOURS).arg(whole / 3600).arg(whole / 60 % 60);
}

// The samples a speed is taken over.
constexpr std::chrono::seconds kRateSpan(3);

} // namespace

int ProgressPercent(std::uint64_t done, std::uint64_t total)
{
    if (total == 0)
        return 0;
    if (done >= total)
        return 100;
    const int percent = static_cast<int>(double(done) * 100.0 / double(total));
    return percent < 99 ? percent : 99;
}

std::string ProgressTitle(int percent, const std::string &caption)
{
    return Text(IDS_PROGRESS_TITLE).arg(percent).arg(QString::fromStdString(caption)).toStdString();
}

std::string ProgressToolTip(std::uint64_t done, std::uint64_t total, double bytesPerSecond)
{
    QString text = Text(IDS_PROGRESS_DONE).arg(Size(done), Size(total)).arg(ProgressPercent(done, total));
    text += QLatin1Char('\n');
    if (bytesPerSecond > 0) {
        text += Text(IDS_PROGRESS_SPEED).arg(bytesPerSecond / 1e6, 0, 'f', 1);
        text += QLatin1Char('\n');
        const double left = done < total ? double(total - done) / bytesPerSecond : 0.0;
        text += Text(IDS_PROGRESS_TIME_LEFT).arg(Duration(left));
    } else {
        text += Text(IDS_PROGRESS_SPEED_UNKNOWN);
    }
    return text.toStdString();
}

void CTransferRate::Add(Clock::time_point when, std::uint64_t bytes)
{
    m_samples.emplace_back(when, bytes);
    while (m_samples.size() > 2 && when - m_samples[1].first >= kRateSpan)
        m_samples.pop_front();
}

double CTransferRate::BytesPerSecond() const
{
    if (m_samples.size() < 2)
        return 0;
    const auto &[firstTime, firstBytes] = m_samples.front();
    const auto &[lastTime, lastBytes] = m_samples.back();
    const double seconds = std::chrono::duration<double>(lastTime - firstTime).count();
    if (seconds < 0.5 || lastBytes < firstBytes)
        return 0;
    return double(lastBytes - firstBytes) / seconds;
}
