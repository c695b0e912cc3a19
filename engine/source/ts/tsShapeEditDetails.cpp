// Editing detail levels: inserting details in size order, billboard (imposter) details, and removing a
// detail together with the mesh slots, imposter and fade entries that belong to it.
#include "ts/tsShape.h"

#include "ts/tsLastDetail.h"

void TSShape::updateSmallestVisibleDetail()
{
   smallestVisibleSize = 3.4028235e38f;
   smallestVisibleDetail = -1;
   for (U32 i = 0; i < details.size(); ++i)
      if (details[i].size >= 0.0f && details[i].size < smallestVisibleSize)
      {
         smallestVisibleSize = details[i].size;
         smallestVisibleDetail = S32(i);
      }
}

S32 TSShape::addDetail(const String& baseName, S32 size, S32 subshape)
{
   const S32 nameIndex = addName(String::ToString("%s%d", baseName.utf8(), size));
   U32 at = 0;
   for (; at < details.size(); ++at)
   {
      const Detail& detail = details[at];
      if (detail.size == F32(size) && detail.subshape == subshape && detail.nameIndex == nameIndex)
         return S32(at);
      if (detail.size < F32(size))
         break;
   }

   Detail detail = {};
   detail.nameIndex = nameIndex;
   detail.subshape = subshape;
   detail.size = F32(size);
   detail.objectDetail = 0;
   detail.polygonCount = 0;
   detail.meanError = -1.0f;
   detail.peakError = -1.0f;
   details.insert(at, detail);
   detailAlphaIn.push_back(0.0f);
   detailAlphaOut.push_back(0.0f);
   // Imposters, once made, are kept one per detail.
   if (!detailImposters.empty() && at <= detailImposters.size())
      detailImposters.insert(at, nullptr);

   if (S32(at) <= smallestVisibleDetail)
      smallestVisibleDetail++;
   // -1: no detail was visible before this one.
   if (size >= 0 && (smallestVisibleDetail < 0 || F32(size) < smallestVisibleSize))
   {
      smallestVisibleSize = F32(size);
      smallestVisibleDetail = S32(at);
   }
   return S32(at);
}

S32 TSShape::addImposter(const String& baseName, S32 size, S32 equatorSteps, S32 polarSteps, S32 detailLevel,
                         S32 dimension, bool includePoles, F32 polarAngle)
{
   const S32 index = addDetail(baseName, size, -1);
   Detail& detail = details[index];
   detail.imposterEquatorSteps = equatorSteps;
   detail.imposterPolarSteps = polarSteps;
   detail.imposterDetailLevel = detailLevel;
   detail.imposterDimension = dimension;
   detail.imposterPolarAngle = polarAngle;
   detail.objectDetail = 0;
   detail.imposterIncludePoles = includePoles ? 1 : 0;
   // The per-detail arrays (fades, hulls) take the new detail before anything reads them.
   init();
   return index;
}

void TSShape::removeDetail(S32 index)
{
   if (index < 0 || U32(index) >= details.size())
      return;
   // The detail's mesh slot is its place in the detail list of each subshape it belongs to: its own, or
   // every one for a billboard detail.
   const S32 subshape = details[index].subshape;
   for (U32 s = 0; s < subshapeObjectStart.size(); ++s)
   {
      if (subshape >= 0 && S32(s) != subshape)
         continue;
      Vector<S32> list;
      getSubshapeDetails(S32(s), list);
      const S32 slot = list.find_next(index);
      if (slot >= 0)
         removeSubshapeSlot(S32(s), slot);
   }

   const String name = details[index].nameIndex >= 0 ? getName(details[index].nameIndex) : String();
   details.erase(U32(index));
   if (U32(index) < detailImposters.size())
   {
      delete detailImposters[index];
      detailImposters.erase(U32(index));
   }
   if (U32(index) < detailAlphaIn.size())
      detailAlphaIn.erase(U32(index));
   if (U32(index) < detailAlphaOut.size())
      detailAlphaOut.erase(U32(index));
   if (!name.isEmpty())
      removeName(name);
   updateSmallestVisibleDetail();
   init();
}
