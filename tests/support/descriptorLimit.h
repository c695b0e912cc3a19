// Test helper: lowers the process's descriptor limit so that only a few descriptor numbers are left free,
// and puts the old limit back when it goes (or on restore).
#pragma once

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

class DescriptorLimit
{
public:
   explicit DescriptorLimit(unsigned spare)
   {
      if (getrlimit(RLIMIT_NOFILE, &mOld) != 0)
      {
         mReason = "getrlimit failed";
         return;
      }
      // New descriptors take free numbers below the limit: put it where exactly spare of them are free.
      const std::vector<long> open = openDescriptors();
      if (open.empty())
      {
         mReason = "/proc/self/fd cannot be read";
         return;
      }
      long limitNumber = 0;
      for (unsigned freeBelow = 0;; ++limitNumber)
      {
         if (!std::binary_search(open.begin(), open.end(), limitNumber) && freeBelow++ == spare)
            break;
      }
      rlimit lowered = mOld;
      lowered.rlim_cur = rlim_t(limitNumber);
      if (mOld.rlim_cur != RLIM_INFINITY && lowered.rlim_cur > mOld.rlim_cur)
      {
         mReason = "the limit is already lower";
         return;
      }
      mApplied = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
      if (!mApplied)
         mReason = "setrlimit failed";
   }
   ~DescriptorLimit() { restore(); }
   DescriptorLimit(const DescriptorLimit&) = delete;
   DescriptorLimit& operator=(const DescriptorLimit&) = delete;

   bool applied() const { return mApplied; }
   const std::string& reason() const { return mReason; }

   void restore()
   {
      if (mApplied)
         setrlimit(RLIMIT_NOFILE, &mOld);
      mApplied = false;
   }

   /// The descriptor numbers open in this process, in order (empty when they cannot be told).
   static std::vector<long> openDescriptors()
   {
      std::vector<long> numbers;
      DIR* dir = opendir("/proc/self/fd");
      if (!dir)
         return numbers;
      const long own = dirfd(dir);
      while (const dirent* entry = readdir(dir))
      {
         char* end = nullptr;
         const long fd = std::strtol(entry->d_name, &end, 10);
         if (end != entry->d_name && *end == 0 && fd != own)
            numbers.push_back(fd);
      }
      closedir(dir);
      std::sort(numbers.begin(), numbers.end());
      return numbers;
   }

private:
   rlimit mOld = {};
   bool mApplied = false;
   std::string mReason;
};
