// What the program believes of its signature helper's answer: outcomes that came whole, in
// order; nothing from an answer without its start, with a field out of bounds or with more
// than was asked; and the request read back as it was sent.
#include "platform/sys/PgpWire.h"

#include <gtest/gtest.h>

#include <cstring>

using sys::PgpCheck;
using sys::PgpOutcome;
using sys::PgpSignature;
namespace wire = sys::pgpwire;

namespace {

using State = PgpOutcome::State;

PgpOutcome Outcome(PgpSignature::Status status, const std::string &text = {})
{
    PgpOutcome o;
    o.state = State::Checked;
    PgpSignature s;
    s.status = status;
    s.validity = PgpSignature::Validity::Full;
    s.bKeyExpired = true;
    s.fingerprint = "0123456789ABCDEF0123456789ABCDEF01234567";
    s.userId = "Publisher <release@example.org>";
    s.created = 1700000000;
    s.expires = 1710000000;
    o.signatures = {s, s};
    o.signatures[1].status = PgpSignature::Status::NoKey;
    o.signedText = text;
    return o;
}

std::vector<State> States(const std::vector<PgpOutcome> &outcomes)
{
    std::vector<State> states;
    for (const PgpOutcome &o : outcomes)
        states.push_back(o.state);
    return states;
}

TEST(PgpWire, OutcomesComeBackAsSent)
{
    PgpOutcome other;
    other.state = State::NotOpenPgp;
    const std::vector<PgpOutcome> sent = {Outcome(PgpSignature::Status::Good, "a list\n"), other,
                                          Outcome(PgpSignature::Status::Bad)};
    std::string answer = wire::AnswerStart();
    for (const PgpOutcome &o : sent)
        answer += wire::EncodeOutcome(o);
    const std::vector<PgpOutcome> got = wire::DecodeAnswer(answer, sent.size());
    ASSERT_EQ(got.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(got[i].state, sent[i].state);
        EXPECT_EQ(got[i].signatures, sent[i].signatures);
        EXPECT_EQ(got[i].signedText, sent[i].signedText);
    }
}

TEST(PgpWire, AnAnswerNotWhollyRightIsNotBelieved)
{
    const std::string good = wire::EncodeOutcome(Outcome(PgpSignature::Status::Good));
    const std::string start = wire::AnswerStart();
    // The first field of a signature: its status, after the outcome's state and count.
    std::string statusOutOfBounds = good;
    const std::int64_t wild = 99;
    std::memcpy(statusOutOfBounds.data() + 16, &wild, sizeof wild);
    std::string negativeSize = good;
    const std::int64_t negative = -1;
    // The first signature's fingerprint size, after state, count, status, validity and flags.
    std::memcpy(negativeSize.data() + 40, &negative, sizeof negative);

    const State C = State::Checked, N = State::NotChecked;
    struct Row
    {
        const char *what;
        std::string answer;
        std::vector<State> states; // of two checks asked for
    };
    const Row rows[] = {
        {"whole", start + good + good, {C, C}},
        {"nothing at all", "", {N, N}},
        {"no start", good + good, {N, N}},
        {"another program's start", "sumvera-gpgcheck answer 2\n" + good + good, {N, N}},
        {"the start alone", start, {N, N}},
        {"cut short in the second", start + good + good.substr(0, good.size() - 1), {C, N}},
        {"cut short in the first", start + good.substr(0, 20), {N, N}},
        {"a byte too many", start + good + good + "x", {N, N}},
        {"a third outcome", start + good + good + good, {N, N}},
        {"a status out of bounds in the second", start + good + statusOutOfBounds, {N, N}},
        {"a size below zero", start + negativeSize + good, {N, N}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<PgpOutcome> got = wire::DecodeAnswer(row.answer, 2);
        EXPECT_EQ(States(got), row.states);
        for (const PgpOutcome &o : got)
            if (o.state == N) {
                EXPECT_TRUE(o.signatures.empty());
                EXPECT_TRUE(o.signedText.empty());
            }
    }
}

TEST(PgpWire, RequestReadBackAsSent)
{
    wire::Request sent;
    sent.keyringHome = "/home/u/.gnupg";
    sent.privateHome = "/tmp/sumvera-gpg-x";
    sent.engine = "/usr/bin/gpg";
    PgpCheck clear;
    clear.kind = PgpCheck::Kind::ClearSigned;
    clear.signature = std::string("-----BEGIN PGP SIGNED MESSAGE-----\n\0 bytes", 43);
    PgpCheck file;
    file.signature = "sig";
    file.signedPath = "/srv/a b.iso";
    PgpCheck data;
    data.signature = "sig";
    data.signedData = "d41d8cd98f00b204e9800998ecf8427e  a.iso\n";
    sent.checks = {clear, file, data};
    const std::string bytes = wire::EncodeRequest(sent);

    wire::Request got;
    ASSERT_TRUE(wire::DecodeRequest(bytes, &got));
    EXPECT_EQ(got.keyringHome, sent.keyringHome);
    EXPECT_EQ(got.privateHome, sent.privateHome);
    EXPECT_EQ(got.engine, sent.engine);
    ASSERT_EQ(got.checks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got.checks[i].kind, sent.checks[i].kind);
        EXPECT_EQ(got.checks[i].signature, sent.checks[i].signature);
        EXPECT_EQ(got.checks[i].signedData, sent.checks[i].signedData);
        EXPECT_EQ(got.checks[i].signedPath, sent.checks[i].signedPath);
    }
    // Cut anywhere, or with a byte more, it is no request.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        wire::Request cut;
        EXPECT_FALSE(wire::DecodeRequest(bytes.substr(0, size), &cut)) << size;
    }
    wire::Request longer;
    EXPECT_FALSE(wire::DecodeRequest(bytes + "x", &longer));
}

} // namespace
