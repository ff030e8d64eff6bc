#pragma once

#include <string>

class CDigestTap;
struct CDigestProgress;
struct CFileException;

// The MD5 digest (RFC 1321) of a file or a text, as 32 lowercase hex digits,
// or the text of the step that failed. Every handle lives within one call;
// the result text is the only state.
class CFileDigest
{
  public:
    CFileDigest();
    // Digests the text at once.
    explicit CFileDigest(std::string &text);
    virtual ~CFileDigest();

    // Reads the file view by view through a read-only mapping.
    const std::string &DigestFile(const std::string &path);
    // Digests the text's bytes in one piece; the text is left unchanged.
    void DigestText(std::string &text);
    // The system text of the calling thread's last error.
    void FormatLastError(std::string &text);
    const std::string &GetResult() const;
    // The message for a failed open, as the pre-check words it.
    void SetFileErrorText(const CFileException &e);

    // Whom DigestFile tells its bytes hashed and asks whether to stop (null: nobody).
    // A stopped digest releases what it holds in the usual order and leaves the
    // result empty.
    void SetProgress(CDigestProgress *pProgress) { m_pProgress = pProgress; }
    // Who else DigestFile hands each view to, once hashed, for the digests beside the MD5
    // (null: nobody).
    void SetTap(CDigestTap *pTap) { m_pTap = pTap; }

    std::string m_strResult;

  private:
    CDigestProgress *m_pProgress = nullptr;
    CDigestTap *m_pTap = nullptr;
};
