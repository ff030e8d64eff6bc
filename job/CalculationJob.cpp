#include "job/CalculationJob.h"

#include "digest/FileDigest.h"
#include "verify/ChecksumFiles.h"
#include "verify/Digest.h"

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
    std::string result = job->ComputeDigestText(path);
    job->SetResult(result);
    if (job->IsClosing())
        return 1;
    // Published digests beside the file are read here, never on the window thread.
    if (verify::IsDigestText(result))
        job->SetExpected(verify::FindPublishedDigests(path));
    job->ShowResult();
    job->EnableCommands(true);
    job->ClearWorker();
    return 0;
}
