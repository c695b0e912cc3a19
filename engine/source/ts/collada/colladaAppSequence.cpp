// Animation clips as sequences: timing, profile flags and triggers.
#include "ts/collada/colladaAppSequence.h"

#include <cstdlib>

// Reads a clip's timing from its attributes and its flags, priority and triggers from its extra,
// all at construction; the getters then work on those stored values. getTrigger converts a stored
// trigger to the loader's form on request, using the clip's start and end to place it.
ColladaExtension_animation_clip::ColladaExtension_animation_clip(ColladaDom::Element* clip)
{
   technique = findProfileTechnique(clip, "Varnok");
   readParam("num_triggers", numTriggers, 0);
   if (numTriggers > MaxTriggers)
   {
      ColladaDom::warning(String::ToString("Clip \"%s\" asks for %d triggers; only the first %d are read",
                                           colladaDisplayName(clip).utf8(), numTriggers, MaxTriggers)
                             .utf8());
      numTriggers = MaxTriggers;
   }
   for (S32 i = 0; i < numTriggers; ++i)
   {
      Trigger trigger;
      readParam(String::ToString("trigger_time%d", i).utf8(), trigger.time, 0.0f);
      readParam(String::ToString("trigger_state%d", i).utf8(), trigger.state, 0);
      triggers.push_back(trigger);
   }
   readParam("cyclic", cyclic, false);
   readParam("blend", blend, false);
   readParam("blendReferenceTime", blendReferenceTime, 0.0f);
   readParam("priority", priority, 5.0f);
}

ColladaAppSequence::ColladaAppSequence(ColladaDom::Element* clipElement)
   : clip(clipElement), clipExtra(new ColladaExtension_animation_clip(clipElement)), mName(colladaDisplayName(clipElement))
{
   // A missing attribute reads as empty text, which strtod turns into 0.
   startTime = F32(std::strtod(ColladaDom::attributeValue(clip, "start").utf8(), nullptr));
   endTime = F32(std::strtod(ColladaDom::attributeValue(clip, "end").utf8(), nullptr));
}

ColladaAppSequence::~ColladaAppSequence()
{
   delete clipExtra;
}

U32 ColladaAppSequence::getFlags() const
{
   U32 flags = 0;
   if (clipExtra->cyclic)
      flags |= TSShape::Sequence::Cyclic;
   if (clipExtra->blend)
      flags |= TSShape::Sequence::Blend;
   return flags;
}

S32 ColladaAppSequence::getTriggerCount()
{
   return S32(clipExtra->triggers.size());
}

void ColladaAppSequence::getTrigger(S32 index, TSShape::Trigger& trigger)
{
   // Cleared first, so an index out of range yields a trigger that does nothing.
   trigger.state = 0;
   trigger.pos = 0.0f;
   if (index < 0 || index >= S32(clipExtra->triggers.size()))
      return;
   const ColladaExtension_animation_clip::Trigger& source = clipExtra->triggers[index];
   // Widened to 64 bits because the negation of the lowest S32 does not fit in 32.
   const S64 state = source.state < 0 ? -S64(source.state) : S64(source.state);
   // State 3 sets bit 2 (value 4) together with TriggerOn; -3 sets the same bit without it.
   if (state >= 1 && state <= 30)
      trigger.state = (1u << (state - 1)) | (source.state > 0 ? TSShape::Trigger::TriggerOn : 0u);
   // In a clip from 2 to 4, a trigger at 3 gets 0.5. Times outside the clip are clamped to its
   // ends, and a clip without length leaves 0.
   const F32 duration = endTime - startTime;
   if (duration > 0.0f)
   {
      const F32 share = (source.time - startTime) / duration;
      trigger.pos = share > 0.0f ? (share < 1.0f ? share : 1.0f) : 0.0f;
   }
}
