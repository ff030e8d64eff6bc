#pragma once

// Engine tests run once per read-ahead mode, with the seam reset around each.
#include "platform/sys/TestSeam.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class ReadAheadParam : public ::testing::TestWithParam<sys::seam::ReadAhead>
{
  protected:
    void SetUp() override
    {
        sys::seam::Reset();
        sys::seam::SetReadAhead(GetParam());
    }
    void TearDown() override { sys::seam::Reset(); }

    testfiles::TempDir m_dir;
};

inline std::string ReadAheadName(const ::testing::TestParamInfo<sys::seam::ReadAhead> &info)
{
    switch (info.param) {
    case sys::seam::ReadAhead::Never:
        return "Never";
    case sys::seam::ReadAhead::Always:
        return "Always";
    default:
        return "Auto";
    }
}

// The names of the calls traced since the trace started.
inline std::vector<std::string> TracedCallNames()
{
    std::vector<std::string> names;
    for (const sys::seam::Record &record : sys::seam::Trace())
        names.push_back(sys::seam::CallName(record.call));
    return names;
}
