#include "job/CalculationJob.h"

#include "digest/DigestProgress.h"
#include "job/FileDigests.h"
#include "job/PublishedLook.h"
#include "verify/ChecksumFiles.h"
#include "verify/Digest.h"

unsigned CalculationThreadProc(void *pParam)
{
    auto *job = static_cast<CCalculationJob *>(pParam);
    const std::string path = job->GetPath();
    // Published digests beside the file are read here, never on the window thread, and
    // before the file itself: the digests they name are computed in the same read.
    // Their signatures are checked by gpg while the file is read; a stop ends that at once.
    CPublishedLook look(path, job->GetProgress() ? &job->GetProgress()->m_bStop : nullptr);
    std::vector<verify::Algorithm> wanted = job->GetWantedAlgorithms();
    for (const verify::Expected &e : look.Provisional())
        wanted.push_back(e.algorithm);
    // Never a digest from an earlier read: the file may have been rewritten with its times put back.
    CFileDigests computed = ComputeFileDigests(path, wanted, job->GetProgress(), job->GetDigestCache(), Reuse::Never);
    CPublishedLook::Found published = look.Finish();
    const std::string result = computed.text;
    job->SetResult(std::move(computed.text));
    if (job->IsClosing())
        return 1;
    if (verify::IsDigestText(result)) {
        job->SetExpected(std::move(published.expected));
        job->SetSignatures(std::move(published.signatures));
        job->SetDigests(std::move(computed.digests));
    }
    job->ShowResult();
    job->EnableCommands(true);
    job->ClearWorker();
    return 0;
}
