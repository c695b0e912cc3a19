// UnitTesting: the engine's own unit tests, run from the console by name prefix (unitTest_runTests).
//
// A test is a class derived from UnitTest whose run() makes checks with test(), fail() and warn(). One
// static registration record per class puts it on the process-wide list when the program starts:
//
//    CreateUnitTest(TestVectorAllocate, "Types/Vector")
//    {
//       void run() override { ... test(v.size() == 500, "Vector was unexpectedly short!"); ... }
//    };
//
// Tests that open windows or need a person at the screen are declared with CreateInteractiveUnitTest and
// can be skipped. The runner, the printer and the list are main-thread only; the counters are atomic
// because tests of threads check from several threads.
#pragma once

#include "platform/types.h"

#include <atomic>

namespace UnitTesting
{
   class UnitTest
   {
   public:
      virtual ~UnitTest() = default;
      virtual void run() = 0;

      /// One check: counted as a sub-test; a false condition fails with the message.
      bool test(bool condition, const char* message);
      /// Prints "** Failed: message" as a warning and counts a failure.
      void fail(const char* message);
      /// Prints "** Warning: message" as a warning and counts a warning.
      void warn(const char* message);

      S32 getSubCount() const { return mSubCount; }
      S32 getFailureCount() const { return mFailureCount; }
      S32 getWarningCount() const { return mWarningCount; }
      bool lastTestPassed() const { return mLastTestResult; }

   private:
      std::atomic<S32> mSubCount{0};
      std::atomic<S32> mFailureCount{0};
      std::atomic<S32> mWarningCount{0};
      std::atomic<bool> mLastTestResult{true};
   };

   /// The registration record of one test class; records are never removed.
   class TestRegistry
   {
   public:
      /// Puts the record at the head of the list (so the list runs from the last registered to the first).
      TestRegistry(const char* name, bool interactive, const char* className);
      virtual ~TestRegistry() = default;
      TestRegistry(const TestRegistry&) = delete;
      TestRegistry& operator=(const TestRegistry&) = delete;

      /// A new instance of the test class.
      virtual UnitTest* create() = 0;

      const char* getName() const { return mName; }
      const char* getClassName() const { return mClassName; }
      bool isInteractive() const { return mInteractive; }
      TestRegistry* getNext() const { return mNext; }
      static TestRegistry* getFirst() { return smFirst; }

   private:
      TestRegistry* mNext;
      const char* mName;      ///< words separated by "/", such as "Zip/Read"
      const char* mClassName;
      bool mInteractive;

      static TestRegistry* smFirst;
   };

   template <class T>
   class TestRegistration : public TestRegistry
   {
   public:
      TestRegistration(const char* name, bool interactive, const char* className)
         : TestRegistry(name, interactive, className)
      {
      }
      UnitTest* create() override { return new T; }
   };

   /// One run of the runner and its totals.
   class TestRun
   {
   public:
      /// Runs one test inside an indent level and adds its counts to the totals.
      void test(TestRegistry* registry);
      /// Runs every test whose name begins with pattern (ignoring case; all for an empty pattern), each
      /// in the executable's directory, and prints the summary. True when nothing failed. The current
      /// directory is what it was afterwards.
      bool test(const char* pattern, bool skipInteractive);

      S32 getTestsRun() const { return mTestsRun; }
      S32 getSubCount() const { return mSubCount; }
      S32 getFailureCount() const { return mFailureCount; }
      S32 getWarningCount() const { return mWarningCount; }

   private:
      S32 mTestsRun = 0;
      S32 mSubCount = 0;
      S32 mFailureCount = 0;
      S32 mWarningCount = 0;
   };

   /// Writes text for a person watching a test: unchanged to the debugger's output, then to standard
   /// output line by line at the current indent. A text ending in a backslash is written without it and
   /// without a line end (the next text continues the line).
   void printIndented(const char* text);
   /// Indent levels (three spaces each; at most 32 levels, the bottom one permanent).
   void pushIndent();
   void popIndent();
   U32 getIndent();
}

#define CreateUnitTestImpl(className, testName, interactive)                                                    \
   class className;                                                                                              \
   static UnitTesting::TestRegistration<className> _unitTestRegistration##className(testName, interactive,      \
                                                                                     #className);                \
   class className : public UnitTesting::UnitTest

#define CreateUnitTest(className, testName) CreateUnitTestImpl(className, testName, false)
#define CreateInteractiveUnitTest(className, testName) CreateUnitTestImpl(className, testName, true)
