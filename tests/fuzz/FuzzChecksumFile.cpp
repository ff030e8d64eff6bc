// Checksum-file contents as a mirror might serve them. The input is a file name, a NUL, then
// the contents; the first byte also chooses what the checksum file's name says.
#include "verify/ChecksumFile.h"
#include "verify/ChecksumFiles.h"
#include "verify/Digest.h"
#include "Require.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t nul = input.find('\0');
    // With no NUL in the input, the whole input becomes the contents and the file name is empty.
    const std::string_view fileName = nul == std::string_view::npos ? std::string_view() : input.substr(0, nul);
    const std::string_view contents = nul == std::string_view::npos ? input : input.substr(nul + 1);
    // Taking the first byte modulo count + 1 leaves one value for "no algorithm named". Were count
    // 5, a first byte of 11 would give 11 % 6 = 5, which means nullopt.
    const unsigned char choice = size ? data[0] : 0;
    const std::size_t count = std::size(verify::kAllAlgorithms);
    const std::optional<verify::Algorithm> nameAlgorithm =
        choice % (count + 1) == count ? std::nullopt : std::optional(verify::kAllAlgorithms[choice % (count + 1)]);
    // The top bit independently chooses whether the checksum file's name says it is for this file.
    const bool bNamedForFile = choice & 0x80;

    // The file's own absolute path: a line naming it counts, as its name does.
    const std::string path = "/dl/" + std::string(fileName);
    const std::vector<verify::FileReference> references =
        verify::ReferencesForFile(contents, fileName, path, nameAlgorithm, bNamedForFile);
    for (std::size_t i = 0; i < references.size(); ++i) {
        Require(verify::IsDigestText(references[i].digest, references[i].algorithm));
        // No two adjacent references share an algorithm.
        Require(i == 0 || references[i - 1].algorithm != references[i].algorithm);
        // A reference known only by its length can arise only when the name gave no algorithm, and
        // its algorithm must be the one its digit count points to.
        if (references[i].bByLength)
            Require(!nameAlgorithm &&
                    verify::AlgorithmForDigits(references[i].digest.size()) == references[i].algorithm);
    }
    if (fileName.empty())
        Require(references.empty());

    const verify::Digests digests = verify::DigestsForFile(contents, fileName, nameAlgorithm, bNamedForFile);
    for (const auto &[algorithm, digest] : digests)
        Require(verify::IsDigestText(digest, algorithm));
    if (fileName.empty())
        Require(digests.empty());

    if (const std::optional<std::string> md5 = verify::DigestForFile(contents, fileName, bNamedForFile))
        Require(verify::IsDigestText(*md5));

    // Each line alone, as the folder look and the tests read them.
    std::string_view rest = contents;
    // Lines are split at '\n' only, so a '\r' stays on the line, and a last line without a newline
    // is still read.
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        if (const std::optional<verify::ChecksumLine> parsed = verify::ReadChecksumLine(line)) {
            Require(!parsed->name.empty());
            Require(verify::NormaliseAnyDigest(parsed->digest).has_value());
            if (parsed->tag)
                Require(verify::IsDigestText(parsed->digest, *parsed->tag));
        }
        // These calls run in both argument orders so that any crash shows up; their results are
        // not checked.
        verify::NameStandsForFile(line, fileName);
        verify::NameStandsForFile(fileName, line);
        // Passing the path may add only one match beyond what the name alone accepts: a line that
        // is exactly that path.
        Require(!verify::NameStandsForFile(line, fileName, path) || verify::NameStandsForFile(line, fileName) ||
                line == path);
        // These run only so that any crash or sanitizer report inside them surfaces.
        verify::ReadAlgorithmWord(line);
        verify::ReadGroupedDigest(line, 0);
        verify::AlgorithmOfChecksumFile(line, fileName);
    }
    return 0;
}
