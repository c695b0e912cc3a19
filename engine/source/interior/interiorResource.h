// InteriorResource: an interior file in memory, its detail levels ordered from the highest detail to the
// lowest.
#pragma once

#include "core/util/tVector.h"
#include "interior/interior.h"

class InteriorResource
{
public:
   InteriorResource() = default;
   ~InteriorResource();
   InteriorResource(const InteriorResource&) = delete;
   InteriorResource& operator=(const InteriorResource&) = delete;

   /// Takes ownership; the first added is the highest detail.
   void addDetailLevel(Interior* detail) { mDetailLevels.push_back(detail); }
   U32 getNumDetailLevels() const { return mDetailLevels.size(); }
   Interior* getDetailLevel(U32 index) const { return index < mDetailLevels.size() ? mDetailLevels[index] : nullptr; }

private:
   Vector<Interior*> mDetailLevels;
};
