// The end of a child-process scenario.
#include "support/childScenario.h"

#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Present when the leak checker runs.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

void finishChildScenario(bool exitTimeLeakScan)
{
   std::fflush(stdout);
   const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
   for (int i = 0; i < result->total_part_count(); ++i)
   {
      const ::testing::TestPartResult& part = result->GetTestPartResult(i);
      if (part.failed())
         std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                      part.message());
   }
   std::fflush(stderr);
   const int code = ::testing::Test::HasFailure() ? 1 : 0;
   // No destructor of the scenario's runs after this: its temporary directories go now.
   TempDir::removeLiveDirectories();
   if (exitTimeLeakScan)
      std::exit(code);
   _exit(code);
}

void scanForLeaksNow()
{
   if (__lsan_do_recoverable_leak_check)
   {
      EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks (see above)";
   }
}
