// The assertion road: every failed check goes to one report function with its kind, file, line and
// message; the installed handler reports it, asks the alert boxes and may end the process.
#pragma once

#include "platform/types.h"

class PlatformAssert
{
public:
   enum Type
   {
      Unknown = 0,   ///< treated as Fatal_ISV
      Fatal_ISV = 1, ///< internal state violated: report, show an OK box, end the process
      Fatal = 2,     ///< report, show Retry/Cancel: Retry continues, Cancel ends the process
      Warning = 3,   ///< report as a console warning and continue
   };

   PlatformAssert();
   virtual ~PlatformAssert();

   /// Raises an assertion through the installed handler (or the plain report without one). True means
   /// the caller should break into a debugger now.
   static bool processAssert(Type kind, const char* fileName, U32 line, const char* message);

   /// Installs the given handler, or a new default one; does nothing when one is installed.
   static void create(PlatformAssert* instance = nullptr);
   /// Deletes the installed handler.
   static void destroy();
   static bool isInstalled();

   static const char* kindName(Type kind);

protected:
   /// Shows the assertion's box; false means the process is to end.
   virtual bool displayMessageBox(const char* title, const char* message, bool retry);
   virtual bool process(Type kind, const char* fileName, U32 line, const char* message);

private:
   bool mProcessing = false;
};

/// Formats an assertion message into a shared buffer (not thread-safe; use at once).
const char* avar(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Breaks into an attached debugger; does nothing without one.
void dDebugBreak();

#define AssertISV(cond, msg)                                                                       \
   do                                                                                              \
   {                                                                                               \
      if (!(cond) && PlatformAssert::processAssert(PlatformAssert::Fatal_ISV, __FILE__, __LINE__, msg)) \
         dDebugBreak();                                                                            \
   } while (0)

#define AssertWarn(cond, msg)                                                                      \
   do                                                                                              \
   {                                                                                               \
      if (!(cond) && PlatformAssert::processAssert(PlatformAssert::Warning, __FILE__, __LINE__, msg)) \
         dDebugBreak();                                                                            \
   } while (0)

#ifndef NDEBUG
#define SKELMORE_ENABLE_ASSERTS 1
#define AssertFatal(cond, msg)                                                                     \
   do                                                                                              \
   {                                                                                               \
      if (!(cond) && PlatformAssert::processAssert(PlatformAssert::Fatal_ISV, __FILE__, __LINE__, msg)) \
         dDebugBreak();                                                                            \
   } while (0)
#else
#define AssertFatal(cond, msg) ((void)0)
#endif
