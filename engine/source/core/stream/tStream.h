// The small stream interfaces that typed producers and consumers share: element readers and writers,
// filters over a source, and the resettable, positionable, sizeable and process capabilities. They hold
// no code; a class offers a capability by deriving from it and callers ask with dynamic_cast.
#pragma once

#include "platform/types.h"

/// Something that can go back to its beginning.
class IResettable
{
public:
   virtual ~IResettable() = default;
   virtual void reset() = 0;
};

/// Something with a position of type P that can be read and set.
template <class P>
class IPositionable
{
public:
   virtual ~IPositionable() = default;
   virtual P getPosition() = 0;
   virtual void setPosition(P position) = 0;
};

/// Something with a size of type S.
template <class S>
class ISizeable
{
public:
   virtual ~ISizeable() = default;
   virtual S getSize() = 0;
};

/// Something that runs and can be started, stopped and paused.
class IProcess
{
public:
   virtual ~IProcess() = default;
   virtual void start() = 0;
   virtual void stop() = 0;
   virtual void pause() = 0;
};

/// A reader of elements of type T.
template <class T>
class IInputStream
{
public:
   virtual ~IInputStream() = default;
   /// Copies up to count elements into buffer; the number copied (0 at the end).
   virtual U32 read(T* buffer, U32 count) = 0;
};

/// A writer of elements of type T.
template <class T>
class IOutputStream
{
public:
   virtual ~IOutputStream() = default;
   virtual void write(const T* buffer, U32 count) = 0;
};

/// A reader of elements of type T that takes them from a source of type Source.
template <class T, class Source>
class IInputStreamFilter : public IInputStream<T>
{
public:
   explicit IInputStreamFilter(const Source& source) : mSource(source) {}
   const Source& getSourceStream() const { return mSource; }

protected:
   Source mSource;
};
