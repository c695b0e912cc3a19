// DecalDataFile: the placed decals of one level in memory and on disk ("VDDF" files beside the mission).
// It owns every instance (from a pool of its own), groups them into bounding spheres for culling and
// picking, and reads and writes the file; the decal manager holds it as a shared resource.
#pragma once

#include "V3D/decal/decalInstance.h"
#include "core/dataChunker.h"
#include "core/resource.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "math/mSphere.h"

#include <memory>

class Stream;

/// Decals close to each other, culled together; the centre is where its first decal lay and never moves.
struct DecalSphere
{
   Vector<DecalInstance*> items;
   SphereF worldSphere;

   /// Farthest decal position from the centre, plus twice the largest decal size, plus 0.5.
   void updateRadius();
};

class DecalDataFile
{
public:
   static constexpr U8 FileVersion = 5;
   /// The datablock index of a record is one byte.
   static constexpr U32 MaxSavedDatablocks = 256;
   /// Bytes of one decal record in the file.
   static constexpr U32 RecordSize = 46;

   DecalDataFile() = default;
   ~DecalDataFile();
   DecalDataFile(const DecalDataFile&) = delete;
   DecalDataFile& operator=(const DecalDataFile&) = delete;

   /// A record from the free list or the pool: render priority 0, no custom texture, id -1.
   DecalInstance* newInstance();
   /// Puts the decal into the sphere it fits in, or into a new one.
   void placeInSphere(DecalInstance* inst);
   /// Takes the decal out of its sphere and returns its record to the pool.
   void removeData(DecalInstance* inst);
   /// Sorts a moved or resized decal into a sphere again.
   void notifyDecalModified(DecalInstance* inst);
   /// Drops every sphere and every instance.
   void clear();

   /// Writes the decals with the save flag; the old file stays when anything fails.
   bool write(const String& path);
   /// Replaces the contents with the file's decals; each is entered in the decal manager's table.
   bool read(Stream& stream);

   const Vector<std::unique_ptr<DecalSphere>>& getSpheres() const { return mSphereList; }
   bool isDirty() const { return mIsDirty; }
   /// True when the file holds at least one decal.
   bool hasDecals() const { return !mSphereList.empty(); }

   static U32 resourceSignature() { return 0x46444456; } // "VDDF"

private:
   /// The sphere holding inst and its place in it; false when none does.
   bool findInstance(const DecalInstance* inst, U32* sphereIdx, U32* itemIdx) const;
   /// Takes item itemIdx out of sphere sphereIdx and deletes the sphere once it is empty.
   void removeFromSphere(U32 sphereIdx, U32 itemIdx);
   void freeInstance(DecalInstance* inst);

   bool mIsDirty = false;
   Vector<std::unique_ptr<DecalSphere>> mSphereList;
   FreeListChunker<DecalInstance> mChunker{DataChunker::ChunkSize};
};

template <>
ResourceBase::Signature Resource<DecalDataFile>::signature();
template <>
void* Resource<DecalDataFile>::create(const Varnok::Path& path);
