// The plain host file over a POSIX descriptor.
#include "platform/platformFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
   File::Status statusFromErrno(int error)
   {
      switch (error)
      {
      case ENOENT:  // no such file
      case EMFILE:  // too many open files
      case ENFILE:
      case EBADF:   // invalid handle
      case EINVAL:  // invalid access
      case ETXTBSY: // sharing violation
      case EBUSY:
      case ENOSPC:  // disk full
      case EDQUOT:
         return File::IOError;
      default:
         return File::UnknownError;
      }
   }
}

File::Status File::open(const char* path, AccessMode mode)
{
   close();
   int flags = O_CLOEXEC;
   U32 capabilities = 0;
   switch (mode)
   {
   case Read:
      flags |= O_RDONLY;
      capabilities = FileRead;
      break;
   case Write:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      capabilities = FileWrite;
      break;
   case ReadWrite:
      flags |= O_RDWR | O_CREAT;
      capabilities = FileRead | FileWrite;
      break;
   case WriteAppend:
      flags |= O_WRONLY | O_CREAT;
      capabilities = FileWrite;
      break;
   default:
      return mStatus = UnknownError;
   }
   mHandle = path ? ::open(path, flags, 0666) : -1;
   if (mHandle < 0)
      return mStatus = path ? statusFromErrno(errno) : IOError;
   mCapabilities = capabilities;
   return mStatus = Ok;
}

File::Status File::close()
{
   if (mStatus == Closed || mHandle < 0)
      return mStatus = Closed;
   const int handle = mHandle;
   mHandle = -1;
   mCapabilities = 0;
   if (::close(handle) != 0 && errno != EINTR)
      return mStatus = statusFromErrno(errno);
   return mStatus = Closed;
}
