// ColladaAppSequence: an <animation_clip> as a sequence of the shape loader, with its timing from the clip
// and its flags, priority and triggers from the clip's "Varnok" profile extra.
#pragma once

#include "ts/collada/colladaExtension.h"
#include "ts/loader/appSequence.h"

/// The parameters of an animation clip's "Varnok" technique.
class ColladaExtension_animation_clip : public ColladaExtension
{
public:
   struct Trigger
   {
      F32 time;
      S32 state;
   };
   /// A document asking for more triggers than this gets this many (with a warning).
   static constexpr S32 MaxTriggers = 1024;

   explicit ColladaExtension_animation_clip(ColladaDom::Element* clip);

   S32 numTriggers = 0;
   Vector<Trigger> triggers;
   bool cyclic = false;
   bool blend = false;
   F32 blendReferenceTime = 0.0f;
   F32 priority = 5.0f;
};

class ColladaAppSequence : public AppSequence
{
public:
   explicit ColladaAppSequence(ColladaDom::Element* clipElement);
   ~ColladaAppSequence() override;
   ColladaAppSequence(const ColladaAppSequence&) = delete;
   ColladaAppSequence& operator=(const ColladaAppSequence&) = delete;

   /// The clip's triggers: a state s in 1..30 turns trigger state s on, -s turns it off (others do
   /// nothing), at the trigger's time as a share of the clip (0 at its start, 1 at its end).
   S32 getTriggerCount() override;
   void getTrigger(S32 index, TSShape::Trigger& trigger) override;
   const char* getName() const override { return mName.utf8(); }
   F32 getStart() const override { return startTime; }
   F32 getEnd() const override { return endTime; }
   U32 getFlags() const override;
   F32 getPriority() const override { return clipExtra->priority; }
   F32 getBlendReferenceTime() const override { return clipExtra->blendReferenceTime; }

   ColladaDom::Element* clip;
   ColladaExtension_animation_clip* clipExtra;
   F32 startTime = 0.0f;
   F32 endTime = 0.0f;

private:
   String mName;
};
