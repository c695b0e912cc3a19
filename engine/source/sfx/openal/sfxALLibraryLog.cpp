// Standard error caught in a memory file while the sound libraries speak, then handed to the console log.
#include "sfx/openal/sfxALLibraryLog.h"

#include "console/console.h"

#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

SFXALLibraryLog::SFXALLibraryLog()
{
   mCaught = memfd_create("sound library messages", MFD_CLOEXEC);
   if (mCaught < 0)
      return;
   std::fflush(stderr);
   mStandardError = dup(STDERR_FILENO);
   if (mStandardError < 0 || dup2(mCaught, STDERR_FILENO) < 0)
   {
      // Nothing is caught: standard error stays as it was.
      if (mStandardError >= 0)
         close(mStandardError);
      close(mCaught);
      mCaught = mStandardError = -1;
   }
}

SFXALLibraryLog::~SFXALLibraryLog()
{
   if (mCaught < 0)
      return;
   std::fflush(stderr);
   dup2(mStandardError, STDERR_FILENO);
   close(mStandardError);

   std::string text;
   char buffer[4096];
   off_t at = 0;
   for (ssize_t count; (count = pread(mCaught, buffer, sizeof(buffer), at)) > 0; at += count)
      text.append(buffer, size_t(count));
   close(mCaught);

   size_t start = 0;
   for (size_t end; start < text.size(); start = end + 1)
   {
      end = text.find('\n', start);
      if (end == std::string::npos)
         end = text.size();
      Con::debugf("%s", text.substr(start, end - start).c_str());
   }
}
