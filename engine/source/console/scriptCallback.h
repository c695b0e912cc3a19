// ScriptCallback: one call the engine makes into a script callback, with its arguments turned into console
// texts. The texts live in frame-allocator memory that is given back when the call object goes away, so a
// callback costs no heap allocation.
//
//    ScriptCallback call("onCollide", object);
//    call.add(position); call.add(count);
//    Point3F result = call.callPoint3F();
#pragma once

#include "console/console.h"
#include "gfx/frameAllocator.h"
#include "math/mPoint3.h"

class ScriptCallback
{
public:
   /// A callback named name, made on object (its method) or, for null, on the global function.
   ScriptCallback(const char* name, SimObject* object);
   ScriptCallback(const ScriptCallback&) = delete;
   ScriptCallback& operator=(const ScriptCallback&) = delete;

   /// Appends one argument in its console text (Point3F "%g %g %g", the texts of TypeS32 and TypeF32).
   void add(const Point3F& value);
   void add(S32 value);
   void add(F32 value);
   void add(const char* value);

   /// Makes the call; the result text stays valid until the calling code continues into script again.
   const char* call();
   /// The call with its result read as a Point3F (zero when the text holds none).
   Point3F callPoint3F();

   static constexpr S32 MaxArgs = 20;

private:
   void addText(const char* text);

   FrameAllocatorMarker mMarker;
   SimObject* mObject;
   S32 mArgc;
   const char* mArgv[MaxArgs];
};
