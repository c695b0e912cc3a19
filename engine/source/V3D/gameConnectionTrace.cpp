// GameConnection: the control-object trace of a client, a hash of the control object's transform after
// every client tick.
#include "V3D/gameConnection.h"

#include "V3D/gameBase.h"
#include "console/console.h"

#include <cstdio>

namespace
{
   constexpr U32 FnvOffset = 2166136261u;
   constexpr U32 FnvPrime = 16777619u;

   U32 fold(U32 hash, const void* data, size_t size)
   {
      const auto* bytes = static_cast<const U8*>(data);
      for (size_t i = 0; i < size; ++i)
         hash = (hash ^ bytes[i]) * FnvPrime;
      return hash;
   }
}

void GameConnection::resetControlTrace()
{
   mControlTraceHash = FnvOffset;
   mControlTraceTicks = 0;
}

void GameConnection::traceControlObject()
{
   // Only ticks with a control object count: a playback's first tick takes every block up to the first
   // move, which only a control object's tick records.
   const GameBase* control = getControlObject();
   if (!control)
      return;
   ++mControlTraceTicks;
   // The whole matrix: the place and the facing, to the last bit.
   const MatrixF& transform = control->getTransform();
   mControlTraceHash = fold(mControlTraceHash, static_cast<const F32*>(transform), sizeof(F32) * 16);
}

ConsoleMethod(GameConnection, resetControlTrace, void, 2, 2, "()Starts the control-object trace afresh.")
{
   object->resetControlTrace();
}

const char* GameConnection::getControlTraceText() const
{
   char* text = Con::getReturnBuffer(32);
   std::snprintf(text, 32, "%u %08x", mControlTraceTicks, mControlTraceHash);
   return text;
}

ConsoleMethod(GameConnection, getControlTrace, const char*, 2, 2,
              "()The control-object trace: \"ticks hash\" (the hash in 8 hex digits).")
{
   return object->getControlTraceText();
}
