// An assertion handler for the collision tests that records each failed check and lets the code go on,
// so a test can see both the assertion and what the code does after it.
#pragma once

#include "platform/platformAssert.h"

#include <string>
#include <vector>

class RecordingAssert : public PlatformAssert
{
public:
   struct Report
   {
      Type kind;
      std::string message;
   };
   std::vector<Report> reports;

protected:
   bool process(Type kind, const char*, U32, const char* message) override
   {
      reports.push_back({kind, message ? message : ""});
      return false;
   }
};

/// Installs a RecordingAssert in place of any handler and removes it again.
class ScopedRecordingAssert
{
public:
   ScopedRecordingAssert()
   {
      PlatformAssert::destroy();
      mHandler = new RecordingAssert;
      PlatformAssert::create(mHandler);
   }
   ~ScopedRecordingAssert() { PlatformAssert::destroy(); }
   const std::vector<RecordingAssert::Report>& reports() const { return mHandler->reports; }

private:
   RecordingAssert* mHandler;
};
