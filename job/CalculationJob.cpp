#include "job/CalculationJob.h"

#include "digest/FileDigest.h"

// The worker's own copy of the path, by value.
std::string
CCalculationJob::ComputeDigestText(std::string strPath) const // NOLINT(performance-unnecessary-value-param)
{
    CFileDigest digest;
    digest.SetProgress(GetProgress());
    return digest.DigestFile(strPath);
}

unsigned CalculationThreadProc(void *pParam)
{
    auto *job = static_cast<CCalculationJob *>(pParam);
    const std::string path = job->GetPath();
    job->SetResult(job->ComputeDigestText(path));
    if (job->IsClosing())
        return 1;
    job->ShowResult();
    job->EnableCommands(true);
    job->ClearWorker();
    return 0;
}
