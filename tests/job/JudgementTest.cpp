// What the references prove of a file: red only when proven, green naming what agreed.
#include "job/Judgement.h"

#include <gtest/gtest.h>

using job::Doubt;
using job::Finding;
using job::Reference;
using job::State;
using job::Weight;
using verify::Algorithm;
using verify::Expected;
using verify::Source;

namespace {

// Distinct digests of each length; only their length and difference matter here.
std::string Hex(std::size_t digits, char c)
{
    return std::string(digits, c);
}

const std::string kMd5 = Hex(32, 'a'), kSha1 = Hex(40, 'b'), kRipemd = Hex(40, 'c');
const std::string kSha512 = Hex(128, 'd'), kBlake2b = Hex(128, 'e'), kSha3 = Hex(128, 'f');
const std::string kWrong32 = Hex(32, '0'), kWrong40 = Hex(40, '0'), kWrong128 = Hex(128, '0');
const std::string kPath = "/downloads/f.iso";

Reference Ref(Algorithm a, std::string digest, bool bByLength = false, Weight weight = Weight::Full,
              std::string lineName = {}, Source source = Source::Clipboard)
{
    Expected e(source, source == Source::Clipboard ? "" : "SUMS", a, std::move(digest));
    e.bByLength = bByLength;
    e.lineName = std::move(lineName);
    return {e, weight};
}

// What one outcome should be; the algorithm that agreed or the reference's own.
struct Want
{
    Finding finding;
    Algorithm algorithm;
    std::vector<Algorithm> compared;
    std::vector<Algorithm> missing = {};
    Doubt doubt = Doubt::None;
};

const job::Provided kAll(std::begin(verify::kAllAlgorithms), std::end(verify::kAllAlgorithms));
const job::Provided kNoRipemd = [] {
    job::Provided p = kAll;
    p.erase(Algorithm::Ripemd160);
    return p;
}();

} // namespace

TEST(Judgement, RedOnlyWhenProvenGreenNamingWhatAgreed)
{
    using A = Algorithm;
    const verify::Digests md5{{A::Md5, kMd5}};
    const verify::Digests sha512{{A::Md5, kMd5}, {A::Sha512, kSha512}};
    const verify::Digests all128{{A::Md5, kMd5}, {A::Sha512, kSha512}, {A::Blake2b512, kBlake2b}, {A::Sha3_512, kSha3}};
    const verify::Digests sha1{{A::Md5, kMd5}, {A::Sha1, kSha1}};
    const verify::Digests all40{{A::Md5, kMd5}, {A::Sha1, kSha1}, {A::Ripemd160, kRipemd}};
    const std::vector<A> all3{A::Sha512, A::Blake2b512, A::Sha3_512};
    struct Row
    {
        const char *what;
        verify::Digests digests;
        std::vector<Reference> references;
        job::Provided provided;
        State state;
        std::vector<Want> want;
    };
    const Row rows[] = {
        {"nothing to compare with", md5, {}, kAll, State::None, {}},
        {"md5 agrees", md5, {Ref(A::Md5, kMd5)}, kAll, State::Green, {{Finding::Match, A::Md5, {A::Md5}}}},
        {"md5 disagrees", md5, {Ref(A::Md5, kWrong32)}, kAll, State::Red, {{Finding::Mismatch, A::Md5, {A::Md5}}}},
        {"a named algorithm not yet computed", md5, {Ref(A::Sha512, kSha512)}, kAll, State::Pending,
         {{Finding::Pending, A::Sha512, {}, {A::Sha512}}}},
        {"by length, nothing computed yet: the likeliest alone first", md5, {Ref(A::Sha512, kBlake2b, true)},
         kAll, State::Pending, {{Finding::Pending, A::Sha512, {}, {A::Sha512}}}},
        {"by length, the likeliest agrees", sha512, {Ref(A::Sha512, kSha512, true)}, kAll, State::Green,
         {{Finding::Match, A::Sha512, {A::Sha512}}}},
        {"by length, the likeliest disagrees: the others first", sha512, {Ref(A::Sha512, kBlake2b, true)}, kAll,
         State::Pending, {{Finding::Pending, A::Sha512, {A::Sha512}, {A::Blake2b512, A::Sha3_512}}}},
        {"by length, BLAKE2b agrees", all128, {Ref(A::Sha512, kBlake2b, true)}, kAll, State::Green,
         {{Finding::Match, A::Blake2b512, {A::Sha512, A::Blake2b512}}}},
        {"by length, SHA3 agrees", all128, {Ref(A::Sha512, kSha3, true)}, kAll, State::Green,
         {{Finding::Match, A::Sha3_512, all3}}},
        {"by length, every one disagrees", all128, {Ref(A::Sha512, kWrong128, true)}, kAll, State::Red,
         {{Finding::Mismatch, A::Sha512, all3}}},
        {"named SHA-512 disagrees though BLAKE2b would agree", all128, {Ref(A::Sha512, kBlake2b)}, kAll, State::Red,
         {{Finding::Mismatch, A::Sha512, {A::Sha512}}}},
        {"by length, one that cannot be computed leaves it unproven", sha1, {Ref(A::Sha1, kWrong40, true)},
         kNoRipemd, State::Unproven, {{Finding::Unproven, A::Sha1, {A::Sha1}, {}, Doubt::NotComputable}}},
        {"by length, one that cannot be computed, the likeliest agrees", sha1, {Ref(A::Sha1, kSha1, true)},
         kNoRipemd, State::Green, {{Finding::Match, A::Sha1, {A::Sha1}}}},
        {"by length, RIPEMD-160 agrees", all40, {Ref(A::Sha1, kRipemd, true)}, kAll, State::Green,
         {{Finding::Match, A::Ripemd160, {A::Sha1, A::Ripemd160}}}},
        {"by length, every 40-digit one disagrees", all40, {Ref(A::Sha1, kWrong40, true)}, kAll, State::Red,
         {{Finding::Mismatch, A::Sha1, {A::Sha1, A::Ripemd160}}}},
        {"confirm-only agrees", md5, {Ref(A::Md5, kMd5, false, Weight::ConfirmOnly)}, kAll, State::Green,
         {{Finding::Match, A::Md5, {A::Md5}}}},
        {"confirm-only disagrees", md5, {Ref(A::Md5, kWrong32, false, Weight::ConfirmOnly)}, kAll, State::Unproven,
         {{Finding::Unproven, A::Md5, {A::Md5}, {}, Doubt::NotCounted}}},
        {"confirm-only by length waits for the others: they may confirm", sha512,
         {Ref(A::Sha512, kBlake2b, true, Weight::ConfirmOnly)}, kAll, State::Pending,
         {{Finding::Pending, A::Sha512, {A::Sha512}, {A::Blake2b512, A::Sha3_512}}}},
        {"a line for another file disagrees", md5, {Ref(A::Md5, kWrong32, false, Weight::Full, "g.iso")}, kAll,
         State::Unproven, {{Finding::Unproven, A::Md5, {A::Md5}, {}, Doubt::OtherFile}}},
        {"a line for another file agrees", md5, {Ref(A::Md5, kMd5, false, Weight::Full, "g.iso")}, kAll,
         State::Green, {{Finding::Match, A::Md5, {A::Md5}}}},
        {"a line for this file", md5, {Ref(A::Md5, kWrong32, false, Weight::Full, "f.iso")}, kAll, State::Red,
         {{Finding::Mismatch, A::Md5, {A::Md5}}}},
        {"a line with this file's absolute path", md5, {Ref(A::Md5, kWrong32, false, Weight::Full, kPath)}, kAll,
         State::Red, {{Finding::Mismatch, A::Md5, {A::Md5}}}},
        {"a line with another absolute path", md5,
         {Ref(A::Md5, kWrong32, false, Weight::Full, "/elsewhere/f.iso")}, kAll, State::Unproven,
         {{Finding::Unproven, A::Md5, {A::Md5}, {}, Doubt::OtherFile}}},
        {"a match beside a disagreement that does not count", md5,
         {Ref(A::Md5, kMd5, false, Weight::Full, "", Source::ChecksumFile),
          Ref(A::Md5, kWrong32, false, Weight::ConfirmOnly)},
         kAll, State::Green,
         {{Finding::Match, A::Md5, {A::Md5}}, {Finding::Unproven, A::Md5, {A::Md5}, {}, Doubt::NotCounted}}},
        {"a match beside a full reference that cannot be settled", sha1,
         {Ref(A::Md5, kMd5), Ref(A::Sha1, kWrong40, true)}, kNoRipemd, State::Unproven,
         {{Finding::Match, A::Md5, {A::Md5}}, {Finding::Unproven, A::Sha1, {A::Sha1}, {}, Doubt::NotComputable}}},
        {"a match beside a proven mismatch", md5, {Ref(A::Md5, kMd5), Ref(A::Md5, kWrong32, false, Weight::Full, "",
                                                                         Source::ChecksumFile)},
         kAll, State::Red, {{Finding::Match, A::Md5, {A::Md5}}, {Finding::Mismatch, A::Md5, {A::Md5}}}},
        {"a proven mismatch while another waits", md5, {Ref(A::Md5, kWrong32), Ref(A::Sha512, kSha512)}, kAll,
         State::Red, {{Finding::Mismatch, A::Md5, {A::Md5}}, {Finding::Pending, A::Sha512, {}, {A::Sha512}}}},
        {"a match while another waits", md5, {Ref(A::Md5, kMd5), Ref(A::Sha512, kSha512)}, kAll, State::Pending,
         {{Finding::Match, A::Md5, {A::Md5}}, {Finding::Pending, A::Sha512, {}, {A::Sha512}}}},
        {"an algorithm that cannot be computed says nothing", md5, {Ref(A::Ripemd160, kRipemd)}, kNoRipemd,
         State::None, {{Finding::Unjudged, A::Ripemd160, {}}}},
        {"a digest computed wrongly is no digest", {{A::Md5, kMd5}, {A::Sha512, "not a digest"}},
         {Ref(A::Sha512, kSha512)}, kAll, State::Pending, {{Finding::Pending, A::Sha512, {}, {A::Sha512}}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const job::Judgement j = job::Judge(kPath, row.digests, row.references, row.provided);
        EXPECT_EQ(j.state, row.state);
        ASSERT_EQ(j.outcomes.size(), row.want.size());
        for (std::size_t i = 0; i < row.want.size(); ++i) {
            SCOPED_TRACE(i);
            const job::Outcome &o = j.outcomes[i];
            EXPECT_EQ(o.reference, row.references[i]);
            EXPECT_EQ(o.finding, row.want[i].finding);
            EXPECT_EQ(o.algorithm, row.want[i].algorithm);
            EXPECT_EQ(o.compared, row.want[i].compared);
            EXPECT_EQ(o.missing, row.want[i].missing);
            EXPECT_EQ(o.doubt, row.want[i].doubt);
        }
    }
}

TEST(Judgement, WhatWaitsIsAskedForOnceInOrder)
{
    const verify::Digests md5{{Algorithm::Md5, kMd5}, {Algorithm::Sha512, kSha512}};
    const job::Judgement j = job::Judge(kPath, md5,
                                        {Ref(Algorithm::Sha3_512, kSha3), Ref(Algorithm::Sha512, kWrong128, true),
                                         Ref(Algorithm::Sha256, Hex(64, '1'))},
                                        kAll);
    EXPECT_EQ(j.Missing(), (std::vector<Algorithm>{Algorithm::Sha3_512, Algorithm::Blake2b512, Algorithm::Sha256}));
}

TEST(Judgement, NoJudgementOfWhatIsNotADigest)
{
    for (const char *text : {"", "Error hashing data", "D41D8CD98F00B204E9800998ECF8427E"}) {
        const job::Judgement j = job::Judge(kPath, {{Algorithm::Md5, text}}, {Ref(Algorithm::Md5, kWrong32)}, kAll);
        EXPECT_EQ(j.state, State::None) << text;
        EXPECT_TRUE(j.outcomes.empty()) << text;
    }
}

TEST(Judgement, TheLibraryProvidesTheAlgorithmsOfEachLength)
{
    // MD5 always; the others as this machine's library has them, and at least the likeliest.
    const job::Provided &p = job::ProvidedAlgorithms();
    for (Algorithm a : verify::kAlgorithms)
        EXPECT_TRUE(p.count(a)) << verify::AlgorithmName(a);
    EXPECT_TRUE(p.count(Algorithm::Blake2b512));
}

// Signatures beside the references: a bad one is red whatever the digests say; a valid one
// over what matched is the strongest green; the others leave the digests' verdict.
TEST(Judgement, Signatures)
{
    using S = verify::SignatureState;
    auto sig = [](S state, std::string signedName, bool bOverFile = false) {
        verify::SignatureCheck s;
        s.name = signedName + ".sig";
        s.signedName = std::move(signedName);
        s.bOverFile = bOverFile;
        s.state = state;
        return s;
    };
    const verify::Digests digests{{Algorithm::Md5, kMd5}};
    const Reference agrees = Ref(Algorithm::Md5, kMd5, false, Weight::Full, {}, Source::ChecksumFile);
    const Reference disagrees = Ref(Algorithm::Md5, kWrong32, false, Weight::Full, {}, Source::ChecksumFile);
    struct Row
    {
        const char *what;
        std::vector<Reference> references;
        std::vector<verify::SignatureCheck> signatures;
        State state;
        bool bSigned;
    };
    const Row rows[] = {
        {"no signature", {agrees}, {}, State::Green, false},
        {"valid over the list that agreed", {agrees}, {sig(S::Valid, "SUMS")}, State::Green, true},
        {"valid over another list", {agrees}, {sig(S::Valid, "OTHER")}, State::Green, false},
        {"uncertified", {agrees}, {sig(S::Uncertified, "SUMS")}, State::Green, false},
        {"key missing", {agrees}, {sig(S::NoKey, "SUMS")}, State::Green, false},
        {"expired", {agrees}, {sig(S::Expired, "SUMS")}, State::Green, false},
        {"not checked", {agrees}, {sig(S::NotChecked, "SUMS")}, State::Green, false},
        {"bad, the digest agreeing", {agrees}, {sig(S::Bad, "SUMS")}, State::Red, false},
        {"revoked", {agrees}, {sig(S::Revoked, "SUMS")}, State::Red, false},
        {"a bad one beside a valid one", {agrees}, {sig(S::Valid, "SUMS"), sig(S::Bad, "SUMS")}, State::Red, false},
        {"valid does not mend a mismatch", {disagrees}, {sig(S::Valid, "SUMS")}, State::Red, false},
        {"valid over the file, no list", {}, {sig(S::Valid, "f.iso", true)}, State::Green, true},
        {"uncertified over the file, no list", {}, {sig(S::Uncertified, "f.iso", true)}, State::None, false},
        {"bad over the file, no list", {}, {sig(S::Bad, "f.iso", true)}, State::Red, false},
    };
    for (const Row &row : rows) {
        const job::Judgement j = job::Judge(kPath, digests, row.references, row.signatures);
        EXPECT_EQ(j.state, row.state) << row.what;
        EXPECT_EQ(j.bSigned, row.bSigned) << row.what;
        EXPECT_EQ(j.signatures, row.signatures) << row.what;
    }
    // No digest, no judgement: not even a signature speaks.
    EXPECT_EQ(job::Judge(kPath, {{Algorithm::Md5, "Error hashing data"}}, {agrees}, {sig(S::Bad, "SUMS")}).state,
              State::None);
}
