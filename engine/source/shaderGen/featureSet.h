// FeatureSet: the features of one shader, each a type and an index, kept in the order in which the
// features write their code. FeatureData: the pair of sets handed to the generator.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"

class MaterialFeatureType;

class FeatureSet
{
public:
   struct FeatureInfo
   {
      const MaterialFeatureType* type;
      S32 index; ///< tells several uses of one type apart; -1 when not indexed
   };

   FeatureSet() = default;
   FeatureSet(const FeatureSet& other) { merge(other); }
   /// Clears, then merges.
   FeatureSet& operator=(const FeatureSet& other);

   /// An entry of the type and, unless index is negative, of that index.
   bool hasFeature(const MaterialFeatureType& type, S32 index = -1) const;
   /// Appends the entry unless an equal (type, index) entry is present.
   void addFeature(const MaterialFeatureType& type, S32 index = -1);
   /// Adds the entry when on and none is present; removes the equal entry when off.
   void setFeature(const MaterialFeatureType& type, bool on, S32 index = -1);
   /// Removes the first entry of the type, whatever its index. The last entry moves into its place; the
   /// next sort restores the order.
   void removeFeature(const MaterialFeatureType& type);

   /// Keeps only the entries whose type occurs in other (with any index).
   void filter(const FeatureSet& other);
   /// Removes, for each entry of other, the first entry of that type.
   void exclude(const FeatureSet& other);
   /// An empty set copies other's entries in their order (and its description); otherwise each entry of
   /// other is added with addFeature.
   void merge(const FeatureSet& other);

   void clear();
   U32 getCount() const { return mFeatures.size(); }
   bool isEmpty() const { return mFeatures.empty(); }
   /// The type at a position in sorted order (sorting first when the set changed) and its index.
   const MaterialFeatureType* getAt(U32 position, S32* index = nullptr) const;

   /// "<name>,<index>\n" for each entry in sorted order; rebuilt only after a change.
   const String& getDescription() const;

private:
   void changed() { mDescription = String(); }
   void rebuild() const;

   // Sorting and the description are caches: a const set still sorts itself on demand.
   mutable Vector<FeatureInfo> mFeatures;
   mutable String mDescription; ///< empty: stale
};

/// What the generator is asked for: the features of the pass being generated, and every feature of the
/// material stage across all its passes (which features read to learn what the other passes do).
struct FeatureData
{
   FeatureSet features;
   FeatureSet materialFeatures;
};
