// The process-wide engine state every test program starts with.
#pragma once

#include <gtest/gtest.h>

class SkelmoreTestEnvironment : public ::testing::Environment
{
public:
   void SetUp() override;
   void TearDown() override;
};
