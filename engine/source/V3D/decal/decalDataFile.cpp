// The decal file: its instance pool, the sphere grouping and the "VDDF" reader and writer.
#include "V3D/decal/decalDataFile.h"

#include "V3D/decal/decalData.h"
#include "V3D/decal/decalManager.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "core/replaceFile.h"
#include "core/stream/fileStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace
{
   /// A sphere whose surface lies farther than this from a decal never takes it, and a sphere never grows
   /// past it to take one.
   constexpr F32 MaxSphereReach = 10.0f;

   // These four bytes open the file, and read() compares them before it touches anything else, so
   // a changed value makes it refuse existing files.
   constexpr char Magic[4] = {'V', 'D', 'D', 'F'};

   /// One decal record as stored.
   struct DecalRecord
   {
      U8 dataIndex = 0;
      Point3F position;
      Point3F normal;
      Point3F tangent;
      U32 textureRectIdx = 0;
      F32 size = 0.0f;
      U8 renderPriority = 0;
   };

   bool readPoint(Stream& stream, Point3F* p)
   {
      return stream.read(&p->x) && stream.read(&p->y) && stream.read(&p->z);
   }

   bool writePoint(Stream& stream, const Point3F& p)
   {
      return stream.write(p.x) && stream.write(p.y) && stream.write(p.z);
   }

   // Fields are read in the order write() stores them, and the chain stops at the first failed
   // read. Their sizes, 1 + 3 × 12 + 4 + 4 + 1, add up to the 46 bytes of RecordSize, which read()
   // uses to judge the record count, so a new field has to change all three places.
   bool readRecord(Stream& stream, DecalRecord* record)
   {
      return stream.read(&record->dataIndex) && readPoint(stream, &record->position) &&
             readPoint(stream, &record->normal) && readPoint(stream, &record->tangent) &&
             stream.read(&record->textureRectIdx) && stream.read(&record->size) &&
             stream.read(&record->renderPriority);
   }

   /// Bytes left to read, or the largest count when the stream cannot tell.
   U32 bytesLeft(Stream& stream)
   {
      // The fallback effectively switches off the count checks in read(), and a short file is then
      // noticed when a single read fails.
      if (!stream.hasCapability(Stream::CapPosition))
         return U32_MAX;
      const U32 size = stream.getStreamSize();
      const U32 position = stream.getPosition();
      return size > position ? size - position : 0;
   }

   void reportTruncated()
   {
      Con::errorf("DecalDataFile::read() - the file is truncated or its counts are wrong!");
   }
}

void DecalSphere::updateRadius()
{
   // The two maxima may come from different decals, which makes the sphere generous rather than
   // tight. A decal of size 1 at the centre and one of size 2 three units away give 3 + 2 × 2 +
   // 0.5 = 7.5.
   F32 farthest = 0.0f;
   F32 largest = 0.0f;
   for (const DecalInstance* inst : items)
   {
      farthest = std::max(farthest, (inst->position - worldSphere.center).len());
      largest = std::max(largest, inst->size);
   }
   worldSphere.radius = farthest + 2.0f * largest + 0.5f;
}

DecalDataFile::~DecalDataFile()
{
   clear();
}

DecalInstance* DecalDataFile::newInstance()
{
   // The pool hands out raw memory, so the object is constructed in place; freeInstance() and
   // clear() call the destructor by hand for the same reason.
   return new (mChunker.alloc()) DecalInstance();
}

void DecalDataFile::freeInstance(DecalInstance* inst)
{
   inst->~DecalInstance();
   mChunker.free(inst);
}

void DecalDataFile::placeInSphere(DecalInstance* inst)
{
   DecalSphere* chosen = nullptr;
   bool accepted = false;
   for (const auto& sphere : mSphereList)
   {
      const F32 distance = sphere->worldSphere.distanceTo(inst->position);
      if (distance > MaxSphereReach)
         continue;
      // A negative distance means the position is already inside. Such a sphere wins at once, even
      // over one accepted earlier in the loop.
      if (distance < 0.0f)
      {
         chosen = sphere.get();
         break;
      }
      // The radius the sphere would need to take the decal. With radius 2.5 and a decal of size 1
      // lying 4 from the centre, distance is 1.5 and grown is 1.5 + 2.5 + 0.5 + 1 = 5.5, which is
      // within reach. The first sphere that passes is kept, and the search goes on for one that
      // already contains the position.
      const F32 grown = std::max(distance + sphere->worldSphere.radius + 0.5f + inst->size, 0.0f);
      if (grown <= MaxSphereReach && !accepted)
      {
         accepted = true;
         chosen = sphere.get();
         sphere->worldSphere.radius = grown;
      }
   }

   if (!chosen)
   {
      // No sphere was near enough, so this decal's position becomes the fixed centre of a new one.
      auto sphere = std::make_unique<DecalSphere>();
      sphere->worldSphere.center = inst->position;
      chosen = sphere.get();
      mSphereList.push_back(std::move(sphere));
   }
   chosen->items.push_back(inst);
   // Replaces the provisional radius with one computed from the actual contents; in the example
   // above that is 4 + 2 × 1 + 0.5 = 6.5.
   chosen->updateRadius();
}

bool DecalDataFile::findInstance(const DecalInstance* inst, U32* sphereIdx, U32* itemIdx) const
{
   // A linear search by address, since an instance does not know its sphere. The outputs are
   // written only on success, and they are indices, so they hold only until the next insertion or
   // removal.
   for (U32 s = 0; s < mSphereList.size(); s++)
   {
      const Vector<DecalInstance*>& items = mSphereList[s]->items;
      for (U32 i = 0; i < items.size(); i++)
         if (items[i] == inst)
         {
            *sphereIdx = s;
            *itemIdx = i;
            return true;
         }
   }
   return false;
}

void DecalDataFile::removeFromSphere(U32 sphereIdx, U32 itemIdx)
{
   DecalSphere* sphere = mSphereList[sphereIdx].get();
   sphere->items.erase(itemIdx);
   // Empty spheres must not stay behind, because hasDecals() judges by the sphere list alone.
   // Erasing one shifts the indices of the spheres after it.
   if (sphere->items.empty())
      mSphereList.erase(sphereIdx);
   else
      sphere->updateRadius();
}

void DecalDataFile::removeData(DecalInstance* inst)
{
   U32 sphereIdx = 0;
   U32 itemIdx = 0;
   if (!findInstance(inst, &sphereIdx, &itemIdx))
   {
      Con::errorf("DecalDataFile did not contain a DecalInstance passed to removeData!");
      return;
   }
   // The order matters: the sphere's radius is recomputed from its remaining items, so the record
   // has to leave the list before its memory goes back to the pool. Clipped geometry is not
   // released here; DecalManager::removeDecal() does that first.
   removeFromSphere(sphereIdx, itemIdx);
   freeInstance(inst);
}

void DecalDataFile::notifyDecalModified(DecalInstance* inst)
{
   U32 sphereIdx = 0;
   U32 itemIdx = 0;
   if (!findInstance(inst, &sphereIdx, &itemIdx))
   {
      Con::errorf("DecalDataFile did not contain a DecalInstance passed to notifyDecalModified!");
      return;
   }
   // The instance keeps its address and only changes groups. If it was alone, its sphere is
   // deleted here, and placeInSphere() may then start a new one centred on the new position.
   removeFromSphere(sphereIdx, itemIdx);
   placeInSphere(inst);
}

void DecalDataFile::clear()
{
   // Freeing the blocks returns memory without running destructors, so they run here first. The
   // spheres hold plain pointers to the instances and own none of them.
   for (const auto& sphere : mSphereList)
      for (DecalInstance* inst : sphere->items)
         inst->~DecalInstance();
   mSphereList.clear();
   mChunker.freeBlocks();
   mIsDirty = true;
}

bool DecalDataFile::write(const String& path)
{
   std::vector<const DecalInstance*> saved;
   std::vector<DecalData*> datablocks;
   std::unordered_map<DecalData*, U32> dataIndex;
   for (const auto& sphere : mSphereList)
      for (const DecalInstance* inst : sphere->items)
      {
         if (!(inst->flags & DecalInstance::SaveDecal))
            continue;
         saved.push_back(inst);
         // The index offered is the current size of datablocks, which is where the push below puts
         // a new kind, so map and list stay in step. Decals of kinds A, B, A get the indices 0, 1,
         // 0.
         if (dataIndex.emplace(inst->data, U32(datablocks.size())).second)
            datablocks.push_back(inst->data);
      }

   // Records name their datablock with one byte: more kinds than that cannot be told apart.
   if (datablocks.size() > MaxSavedDatablocks)
   {
      Con::errorf("DecalDataFile::write() - %u kinds of decal are saved, but a file holds at most %u!",
                  U32(datablocks.size()), MaxSavedDatablocks);
      return false;
   }

   // Layout: magic, version, name count, names, record count, records; read() expects this order.
   // Once ok turns false, the remaining writes are skipped and the callback reports the failure.
   const bool written = Varnok::FS::ReplaceFile(path, [&](Stream& stream) {
      bool ok = stream.writeBytes(sizeof(Magic), Magic) && stream.write(FileVersion) &&
                stream.write(U32(datablocks.size()));
      for (const DecalData* data : datablocks)
         ok = ok && stream.write(data ? data->lookupName : String());
      ok = ok && stream.write(U32(saved.size()));
      for (const DecalInstance* inst : saved)
         ok = ok && stream.write(U8(dataIndex[inst->data])) && writePoint(stream, inst->position) &&
              writePoint(stream, inst->normal) && writePoint(stream, inst->tangent) &&
              stream.write(inst->textureRectIdx) && stream.write(inst->size) && stream.write(inst->renderPriority);
      return ok;
   });
   if (!written)
   {
      Con::errorf("DecalDataFile::write() - Failed opening stream!");
      return false;
   }
   // Cleared only after the file was replaced, so a failed write leaves the contents marked as
   // unsaved.
   mIsDirty = false;
   return true;
}

bool DecalDataFile::read(Stream& stream)
{
   char magic[sizeof(Magic)] = {};
   // Checked before clear(), so a file of another type leaves the current decals in place.
   if (!stream.readBytes(sizeof(magic), magic) || std::memcmp(magic, Magic, sizeof(Magic)) != 0)
   {
      Con::errorf("DecalDataFile::read() - This is not a Decal file!");
      return false;
   }

   // From here on the old contents are gone: a wrong version or a truncated file leaves this
   // object empty.
   clear();

   U8 version = 0;
   if (!stream.read(&version) || version != FileVersion)
   {
      Con::errorf("DecalDataFile::read() - file versions do not match!");
      Con::errorf("You must manually delete the old .decals file before continuing!");
      return false;
   }

   // The whole file is read and checked before any decal is made, so a damaged one adds nothing.
   U32 nameCount = 0;
   // A stored name takes at least one byte, so a count above the bytes left must be wrong.
   // Refusing it here avoids sizing the vector from a damaged number.
   if (!stream.read(&nameCount) || nameCount > bytesLeft(stream))
   {
      reportTruncated();
      return false;
   }
   std::vector<DecalData*> datablocks(nameCount, nullptr);
   for (U32 i = 0; i < nameCount; i++)
   {
      String name;
      if (!stream.read(name))
      {
         reportTruncated();
         return false;
      }
      // An unknown name keeps its null slot, so the indices in the records still match; the decals
      // that refer to it are skipped later.
      datablocks[i] = DecalData::findDatablock(name);
      if (!datablocks[i])
         Con::errorf("DecalDataFile::read() - DecalData %s does not exist!", name.utf8());
   }

   U32 recordCount = 0;
   // Dividing avoids the overflow a multiplication could have: 93,368,855 records × 46 wraps to 34
   // in 32 bits and would seem to fit. With 100 bytes left, at most 2 records pass.
   if (!stream.read(&recordCount) || recordCount > bytesLeft(stream) / RecordSize)
   {
      reportTruncated();
      return false;
   }
   std::vector<DecalRecord> records(recordCount);
   for (DecalRecord& record : records)
      if (!readRecord(stream, &record))
      {
         reportTruncated();
         return false;
      }

   const U32 now = Sim::getCurrentTime();
   DecalManager* manager = DecalManager::get();
   for (const DecalRecord& record : records)
   {
      DecalData* data = record.dataIndex < datablocks.size() ? datablocks[record.dataIndex] : nullptr;
      // A rectangle index past the datablock's table would be read out of it when the decal is clipped.
      if (!data || record.textureRectIdx >= U32(DecalData::MaxTextureCoords))
      {
         Con::errorf("DecalDataFile::read - cannot find DecalData for DecalInstance read from disk.");
         continue;
      }
      // Fields the record lacks, such as rotAroundNormal and the geometry pointers, keep their
      // defaults. The clip flag set below marks the geometry as still to be made.
      DecalInstance* inst = newInstance();
      inst->data = data;
      inst->position = record.position;
      inst->normal = record.normal;
      inst->tangent = record.tangent;
      inst->textureRectIdx = record.textureRectIdx;
      inst->size = record.size;
      inst->renderPriority = record.renderPriority;
      inst->visibility = 1.0f;
      inst->flags = DecalInstance::PermanentDecal | DecalInstance::SaveDecal | DecalInstance::ClipDecal;
      inst->createTime = now;
      placeInSphere(inst);
      // Without a manager the id stays -1. Otherwise it is the table size before the push, that
      // is, the decal's own slot, which removeDecal() later uses to blank the entry.
      if (manager)
      {
         Vector<DecalInstance*>& table = manager->getDecalTable();
         inst->id = S32(table.size());
         table.push_back(inst);
      }
   }

   // Lowers the flag that clear() raised; the failure returns after clear() leave it set.
   mIsDirty = false;
   return true;
}

template <>
ResourceBase::Signature Resource<DecalDataFile>::signature()
{
   return DecalDataFile::resourceSignature();
}

template <>
void* Resource<DecalDataFile>::create(const Varnok::Path& path)
{
   std::unique_ptr<FileStream> stream(FileStream::createAndOpen(path.getFullPath(), FileStream::Read));
   if (!stream || stream->getStatus() != Stream::Ok)
      return nullptr;
   auto file = std::make_unique<DecalDataFile>();
   // On success ownership passes to the caller as a raw pointer; on failure the unique_ptr deletes
   // the half-read object and null is returned.
   return file->read(*stream) ? file.release() : nullptr;
}
