// AppSequence: one animation of an imported scene, as the shape loader sees it. Implementations answer from
// their own format; the defaults describe a plain looping-free "ambient" clip of no length.
#pragma once

#include "ts/tsShape.h"

class AppSequence
{
public:
   /// Seconds between keyframes; set by the loader before it samples the sequence.
   F32 keyframeInterval = 0.0f;

   virtual ~AppSequence() = default;

   virtual S32 getTriggerCount() { return 0; }
   virtual void getTrigger(S32 index, TSShape::Trigger& trigger)
   {
      (void)index;
      trigger.state = 0;
   }
   virtual const char* getName() const { return "ambient"; }
   virtual F32 getStart() const { return 0.0f; }
   virtual F32 getEnd() const { return 0.0f; }
   virtual U32 getFlags() const { return 0; }
   virtual F32 getPriority() const { return 5.0f; }
   virtual F32 getBlendReferenceTime() const { return 0.0f; }
};
