// Animated reals and real lists: the document's value, overridden by the channels whose keys span the time.
#include "ts/collada/colladaAnimatedValue.h"

#include <cstdlib>

// Both reads start from the numbers in the document, then walk the element's channel list in
// order, so a channel whose first-to-last key interval contains the time overwrites what came
// before it. channelKeyRange supplies that interval here and to isAnimated. It takes the first and
// last keys as the extremes, so it relies on key times in ascending order. Nothing is cached: a
// read parses or copies the document's numbers again.
void channelKeyRange(const AnimChannel& channel, F32& first, F32& last)
{
   const S32 keys = channel.input.count();
   first = keys > 0 ? channel.input.floatAt(0) : 0.0f;
   last = keys > 0 ? channel.input.floatAt(keys - 1) : 0.0f;
}

namespace
{
   bool spans(const AnimChannel& channel, F32 time)
   {
      F32 first, last;
      channelKeyRange(channel, first, last);
      return first <= time && time <= last;
   }

   /// The numbers of an element's text (a transform's values), or of a float array.
   void documentValues(ColladaDom::Element* element, Vector<F64>& out)
   {
      U32 count = 0;
      if (const double* numbers = ColladaDom::floats(element, count))
      {
         for (U32 i = 0; i < count; ++i)
            out.push_back(numbers[i]);
         return;
      }
      ColladaDom::textNumbers(element, out);
   }
}

template <>
F32 ColladaAnimatedValue<F32>::valueAt(F32 time) const
{
   if (!element || !ColladaDom::isFreeContent(element))
      return defaultValue;
   F32 value = F32(std::strtod(ColladaDom::charData(element).utf8(), nullptr));
   if (const AnimChannelList* list = AnimChannelList::of(element))
      for (const AnimChannel* channel : list->channels)
         if (spans(*channel, time))
            value = F32(channel->valueAt(time, 0));
   return value;
}

template <>
Vector<F64> ColladaAnimatedValue<Vector<F64>>::valueAt(F32 time) const
{
   Vector<F64> values = defaultValue;
   if (!element)
      return values;
   values.clear();
   documentValues(element, values);
   if (const AnimChannelList* list = AnimChannelList::of(element))
      for (const AnimChannel* channel : list->channels)
      {
         if (!spans(*channel, time))
            continue;
         for (S32 j = 0; j < channel->targetCount; ++j)
         {
            const S64 entry = S64(channel->targetOffset) + j;
            // Entries outside the list are dropped: with 3 values, an offset of 2 and a count of
            // 2, j = 0 writes entry 2 and j = 1 is ignored.
            if (entry >= 0 && entry < S64(values.size()))
               values[U32(entry)] = channel->valueAt(time, j);
         }
      }
   return values;
}
