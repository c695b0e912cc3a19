// ColladaAnimatedValue: a value of a COLLADA element that channels may animate, read at a time. A real is
// a free-content profile parameter holding a number; a real list is a transform element or float array.
#pragma once

#include "ts/collada/colladaAnimChannels.h"

template <class T>
class ColladaAnimatedValue
{
public:
   ColladaDom::Element* element = nullptr;
   T defaultValue{};

   /// The document's value with every channel whose keys span time applied in list order (a later
   /// channel wins); outside a channel's keys the channel has no effect.
   T valueAt(F32 time) const;
   /// Whether a channel of the element has its first key within start..end.
   bool isAnimated(F32 start, F32 end) const;
};

using ColladaAnimatedReal = ColladaAnimatedValue<F32>;
using ColladaAnimatedRealList = ColladaAnimatedValue<Vector<F64>>;

template <>
F32 ColladaAnimatedValue<F32>::valueAt(F32 time) const;
template <>
Vector<F64> ColladaAnimatedValue<Vector<F64>>::valueAt(F32 time) const;

/// The first and last key times of a channel; both 0 without keys.
void channelKeyRange(const AnimChannel& channel, F32& first, F32& last);

template <class T>
bool ColladaAnimatedValue<T>::isAnimated(F32 start, F32 end) const
{
   const AnimChannelList* list = element ? AnimChannelList::of(element) : nullptr;
   if (!list)
      return false;
   for (const AnimChannel* channel : list->channels)
   {
      F32 first, last;
      channelKeyRange(*channel, first, last);
      if (start <= first && first <= end)
         return true;
   }
   return false;
}
