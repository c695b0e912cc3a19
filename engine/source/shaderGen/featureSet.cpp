// Feature sets: membership, sorting into code order, the description, filter, exclude and merge
#include "shaderGen/featureSet.h"

#include "platform/profiler.h"
#include "shaderGen/featureType.h"

#include <algorithm>

namespace
{
   /// Group as unsigned (flags of group -1 last), then index, then order within the group. The type id
   /// breaks the remaining ties, so equal inputs give one order whatever order they were added in.
   bool sortsBefore(const FeatureSet::FeatureInfo& a, const FeatureSet::FeatureInfo& b)
   {
      // The cast turns group -1 into 4294967295, so MFT_IsDXTnm lands after MFT_HDROut of group 8.
      const U32 groupA = U32(a.type->getGroup()), groupB = U32(b.type->getGroup());
      if (groupA != groupB)
         return groupA < groupB;
      // Index outranks order: within group 3, MFT_Parallax (order 2) at index 0 comes before
      // MFT_TexAnim (order 1) at index 1. The comparison is signed, so unindexed entries (-1) lead
      // their group.
      if (a.index != b.index)
         return a.index < b.index;
      if (a.type->getOrder() != b.type->getOrder())
         return a.type->getOrder() < b.type->getOrder();
      return a.type->getId() < b.type->getId();
   }
}

FeatureSet& FeatureSet::operator=(const FeatureSet& other)
{
   // Without this test, assigning a set to itself would clear the very entries it is about to
   // merge.
   if (this != &other)
   {
      clear();
      merge(other);
   }
   return *this;
}

bool FeatureSet::hasFeature(const MaterialFeatureType& type, S32 index) const
{
   for (const FeatureInfo& info : mFeatures)
      if (info.type == &type && (index < 0 || info.index == index))
         return true;
   return false;
}

void FeatureSet::addFeature(const MaterialFeatureType& type, S32 index)
{
   // Compares the index exactly, unlike hasFeature, where -1 matches any index: a type present at
   // index 0 can still be added at -1.
   for (const FeatureInfo& info : mFeatures)
      if (info.type == &type && info.index == index)
         return;
   mFeatures.push_back({&type, index});
   changed();
}

void FeatureSet::setFeature(const MaterialFeatureType& type, bool on, S32 index)
{
   for (U32 i = 0; i < mFeatures.size(); ++i)
   {
      if (mFeatures[i].type == &type && mFeatures[i].index == index)
      {
         if (!on)
         {
            // Filling the gap with the last entry breaks the sorted order; changed() marks the
            // description stale, which makes the next getAt or getDescription sort again.
            mFeatures[i] = mFeatures.last();
            mFeatures.pop_back();
            changed();
         }
         return;
      }
   }
   if (on)
      addFeature(type, index);
}

void FeatureSet::removeFeature(const MaterialFeatureType& type)
{
   for (U32 i = 0; i < mFeatures.size(); ++i)
   {
      if (mFeatures[i].type == &type)
      {
         mFeatures[i] = mFeatures.last();
         mFeatures.pop_back();
         changed();
         return;
      }
   }
}

void FeatureSet::filter(const FeatureSet& other)
{
   PROFILE_SCOPE(FeatureSet_Filter);
   for (U32 i = 0; i < mFeatures.size();)
   {
      // The position advances only when the entry stays. After an erase the next entry has moved
      // into position i and must be tested too.
      if (other.hasFeature(*mFeatures[i].type))
         ++i;
      else
      {
         mFeatures.erase(i);
         changed();
      }
   }
}

void FeatureSet::exclude(const FeatureSet& other)
{
   PROFILE_SCOPE(FeatureSet_Exclude);
   // Indices are ignored: if this set holds a type at 0 and 1 and other holds it at 5, the entry
   // found first goes and one remains.
   for (const FeatureInfo& info : other.mFeatures)
      removeFeature(*info.type);
}

void FeatureSet::merge(const FeatureSet& other)
{
   PROFILE_SCOPE(FeatureSet_Merge);
   if (this == &other)
      return;
   if (mFeatures.empty())
   {
      mFeatures = other.mFeatures;
      // Entries and description are copied together, so a description that was current in other is
      // current here, and a stale one stays stale.
      mDescription = other.mDescription;
      return;
   }
   for (const FeatureInfo& info : other.mFeatures)
      addFeature(*info.type, info.index);
}

void FeatureSet::clear()
{
   mFeatures.clear();
   changed();
}

const MaterialFeatureType* FeatureSet::getAt(U32 position, S32* index) const
{
   // An empty description doubles as the mark for unsorted entries. Each entry adds at least a
   // comma and a line break, so only an empty set rebuilds on every call.
   if (mDescription.isEmpty())
      rebuild();
   if (position >= mFeatures.size())
      return nullptr;
   if (index)
      *index = mFeatures[position].index;
   return mFeatures[position].type;
}

const String& FeatureSet::getDescription() const
{
   if (mDescription.isEmpty())
      rebuild();
   return mDescription;
}

void FeatureSet::rebuild() const
{
   PROFILE_SCOPE(FeatureSet_RebuildDesc);
   std::sort(mFeatures.begin(), mFeatures.end(), sortsBefore);
   String description;
   for (const FeatureInfo& info : mFeatures)
      description += String::ToString("%s,%d\n", info.type->getName().utf8(), info.index);
   mDescription = description;
}
