// InteriorResource: an interior file in memory: its detail levels ordered from the highest detail to the
// lowest (level 0 also carries the vehicle hulls), the geometry of its moving parts, and the triggers,
// path-following children, force fields, special nodes and placed entities stored with it. Shared by every
// instance that shows the file through Resource<InteriorResource>; nothing changes it after reading.
#pragma once

#include "core/resource.h"
#include "core/stringTable.h"
#include "core/util/tVector.h"
#include "interior/interior.h"

class ForceField;

class InteriorResource
{
public:
   /// The only resource version read.
   static constexpr U32 FileVersion = 44;

   /// A name and a value of up to 255 characters each.
   struct Property
   {
      char name[256] = {};
      char value[256] = {};
   };

   struct Trigger
   {
      char name[256] = {};
      StringTableEntry typeName = nullptr;
      Vector<Property> properties;
      Point3F offset;
      Vector<Point3F> volumePoints;
      Vector<PlaneF> volumePlanes;
      /// Four words per edge, kept as read.
      struct Edge
      {
         U32 word[4] = {0, 0, 0, 0};
      };
      Vector<Edge> volumeEdges;
   };

   struct PathPoint
   {
      Point3F position;
      F32 rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f}; ///< x, y, z, w
      U32 segmentTime = 0;
      U32 mode = 0;
   };

   struct Child
   {
      StringTableEntry name = nullptr;
      StringTableEntry typeName = nullptr;
      U32 partIndex = 0;
      Point3F offset;
      Vector<U32> linkIds;
      Vector<PathPoint> pathPoints;
      U32 pathTime = 0;
      Vector<Property> properties;
   };

   struct SpecialNode
   {
      StringTableEntry name = StringTable::EmptyString();
      Point3F position;
   };

   struct Entity
   {
      StringTableEntry typeName = StringTable::EmptyString();
      StringTableEntry objectName = StringTable::EmptyString();
      Point3F position;
      Vector<Property> properties;
   };

   InteriorResource() = default;
   ~InteriorResource();
   InteriorResource(const InteriorResource&) = delete;
   InteriorResource& operator=(const InteriorResource&) = delete;

   /// Reads a whole interior file into this empty resource; false, with a console error, when it is of
   /// another version, cut short, or any record in it fails.
   bool read(Stream& stream);

   /// Takes ownership; the first added is the highest detail.
   void addDetailLevel(Interior* detail) { detailLevels.push_back(detail); }
   U32 getNumDetailLevels() const { return detailLevels.size(); }
   Interior* getDetailLevel(U32 index) const { return index < detailLevels.size() ? detailLevels[index] : nullptr; }

   /// The code under which interior resources are registered: "tdif" from the low byte up.
   static U32 resourceSignature() { return 0x66696474; }

   // Every record the lists point to is owned by the resource; entries not yet read are null.
   Vector<Interior*> detailLevels;
   Vector<Interior*> subObjects; ///< the moving parts
   Vector<Trigger*> triggers;
   Vector<Child*> children;
   Vector<ForceField*> forceFields;
   Vector<SpecialNode*> specialNodes;
   Vector<Entity*> entities;
};

template <>
ResourceBase::Signature Resource<InteriorResource>::signature();
template <>
void* Resource<InteriorResource>::create(const Varnok::Path& path);
