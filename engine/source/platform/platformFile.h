// File: the smallest host file, opened and closed by the platform's built-in tests; everything else goes
// through the virtual file system's streams.
#pragma once

#include "platform/types.h"

class File
{
public:
   enum Status
   {
      Ok = 0,
      IOError = 1,
      Closed = 4,
      UnknownError = 5,
   };
   enum AccessMode
   {
      Read = 0,
      Write = 1,       ///< creates or truncates
      ReadWrite = 2,   ///< opens or creates, keeping the contents
      WriteAppend = 3, ///< opens or creates, keeping the contents; the caller positions
   };
   enum Capability
   {
      FileRead = 1,
      FileWrite = 2,
   };

   File() = default;
   ~File() { close(); }
   File(const File&) = delete;
   File& operator=(const File&) = delete;

   /// Closes an open file first; Ok on success, else the failure's status.
   Status open(const char* path, AccessMode mode);
   /// Nothing when closed already; a failing close gives its status.
   Status close();
   Status getStatus() const { return mStatus; }
   U32 getCapabilities() const { return mCapabilities; }

private:
   int mHandle = -1;
   Status mStatus = Closed;
   U32 mCapabilities = 0;
};
