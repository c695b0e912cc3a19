// Interior files in memory: the version-44 resource file, its records, and the resource type that loads
// it once per path.
#include "interior/interiorResource.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "interior/forceField.h"
#include "interior/interiorStream.h"

#include <memory>

using namespace InteriorStream;

namespace
{
   // Null entries are allowed, since deleting null does nothing; a list whose reading stopped
   // early still has them at its end.
   template <class T>
   void deleteAll(Vector<T*>& list)
   {
      for (T* entry : list)
         delete entry;
      list.clear();
   }

   // Taking the array by reference fixes its size at 256, so a smaller buffer does not compile.
   // The string call gives no result to test here, which is why the stream status decides.
   bool readShortString(Stream& s, char (&buffer)[256])
   {
      s.readString(buffer);
      return s.getStatus() == Stream::Ok;
   }

   // The name points into the string table, so a record neither owns nor frees it.
   bool readName(Stream& s, StringTableEntry& name)
   {
      name = s.readSTString();
      return s.getStatus() == Stream::Ok;
   }

   bool readProperties(Stream& s, Vector<InteriorResource::Property>& out)
   {
      // Two bytes is the least a property can take, one for each of two empty strings.
      return readRecords(s, 2, out,
                         [](Stream& st, InteriorResource::Property& property)
                         { return readShortString(st, property.name) && readShortString(st, property.value); });
   }

   // The chain reads the fields in stored order and stops at the first failure. That order is not
   // the one of the struct: the offset is declared before the volume lists but stored after them,
   // so the calls must not be rearranged to match the declaration.
   bool readTrigger(Stream& s, InteriorResource::Trigger& trigger)
   {
      return readShortString(s, trigger.name) && readName(s, trigger.typeName) &&
             readProperties(s, trigger.properties) && readPoints(s, trigger.volumePoints) &&
             readPlanes(s, trigger.volumePlanes) &&
             readRecords(s, 16, trigger.volumeEdges,
                         [](Stream& st, InteriorResource::Trigger::Edge& edge) {
                            return st.read(&edge.word[0]) && st.read(&edge.word[1]) && st.read(&edge.word[2]) &&
                                   st.read(&edge.word[3]);
                         }) &&
             readPoint(s, trigger.offset);
   }

   // Here too the stored order differs from the struct, with the properties coming before the link
   // ids and path points. The 36 bytes of a path point are 12 for the position, 16 for the
   // rotation and 8 for the time and mode.
   bool readChild(Stream& s, InteriorResource::Child& child)
   {
      return readName(s, child.name) && readName(s, child.typeName) && s.read(&child.partIndex) &&
             readPoint(s, child.offset) && readProperties(s, child.properties) && readValueList(s, child.linkIds) &&
             readRecords(s, 36, child.pathPoints,
                         [](Stream& st, InteriorResource::PathPoint& point)
                         {
                            return readPoint(st, point.position) && st.read(&point.rotation[0]) &&
                                   st.read(&point.rotation[1]) && st.read(&point.rotation[2]) &&
                                   st.read(&point.rotation[3]) && st.read(&point.segmentTime) && st.read(&point.mode);
                         }) &&
             s.read(&child.pathTime);
   }

   bool readSpecialNode(Stream& s, InteriorResource::SpecialNode& node)
   {
      return readName(s, node.name) && readPoint(s, node.position);
   }

   bool readEntity(Stream& s, InteriorResource::Entity& entity)
   {
      return readName(s, entity.typeName) && readName(s, entity.objectName) && readPoint(s, entity.position) &&
             readProperties(s, entity.properties);
   }

   /// A counted list of records, each made and read in turn; a record that fails is reported with its
   /// index through the message. Entries not reached stay null. Every record takes a byte at least, so a
   /// count past what the stream holds fails at the first record that is not there.
   template <class T, class ReadOne>
   bool readOwnedList(Stream& s, Vector<T*>& out, const char* failure, ReadOne readOne)
   {
      U32 count = 0;
      if (!s.read(&count))
         return false;
      // A count that is too large is cut to one more than the bytes left, which bounds the
      // allocation and still makes the read fail. With 10 bytes left, a count of 4,000,000 becomes
      // 11, and 11 records cannot fit; cutting to 10 could let a damaged file pass.
      if (count > bytesLeft(s))
         count = U32(bytesLeft(s)) + 1;
      out.setSize(count);
      for (T*& entry : out)
         entry = nullptr;
      for (U32 i = 0; i < count; ++i)
      {
         // The record enters the list before it is read, so a half-read one is still owned by the
         // resource and freed by its destructor.
         out[i] = new T;
         if (!readOne(s, *out[i]))
         {
            // The message is used as the format string, so it needs exactly one %d for the index.
            Con::errorf(failure, S32(i));
            return false;
         }
      }
      return true;
   }
}

InteriorResource::~InteriorResource()
{
   deleteAll(detailLevels);
   deleteAll(subObjects);
   deleteAll(triggers);
   deleteAll(children);
   deleteAll(forceFields);
   deleteAll(specialNodes);
   deleteAll(entities);
}

// Works through the file strictly in order, as nothing in it is found by offset. A failure leaves
// the lists filled up to that point, and the destructor cleans them up.
bool InteriorResource::read(Stream& stream)
{
   U32 fileVersion = 0;
   if (!stream.read(&fileVersion))
      return false;
   if (fileVersion != FileVersion)
   {
      Con::errorf("InteriorResource::read: incompatible file version found.");
      return false;
   }
   bool preview = false;
   if (!stream.read(&preview))
      return false;
   if (preview)
   {
      // The preview is decoded only to move the stream past it; the picture is dropped at the end
      // of this block.
      GBitmap scratch;
      if (!readPicture(stream, &scratch))
         return false;
   }

   auto readInterior = [](Stream& s, Interior& interior) { return interior.read(s); };
   if (!readOwnedList(stream, detailLevels, "Unable to read detail level %d in interior resource", readInterior) ||
       !readOwnedList(stream, subObjects, "Unable to read subobject %d in interior resource", readInterior) ||
       !readOwnedList(stream, triggers, "Unable to read trigger %d in interior resource", readTrigger) ||
       !readOwnedList(stream, children, "Unable to read child %d in interior resource", readChild) ||
       !readOwnedList(stream, forceFields, "Unable to read field %d in interior resource",
                      [](Stream& s, ForceField& field) { return field.read(s); }) ||
       !readOwnedList(stream, specialNodes, "Unable to read SpecNode %d in interior resource", readSpecialNode))
      return false;

   // The vehicle block belongs to the most detailed level; a block that does not read leaves it without
   // vehicle hulls and the file goes on.
   U32 vehicleMarker = 0;
   if (!stream.read(&vehicleMarker))
      return false;
   if (vehicleMarker == 1 && !detailLevels.empty())
      detailLevels[0]->readVehicleCollision(stream);

   U32 entityMarker = 0;
   if (!stream.read(&entityMarker))
      return false;
   // Entities are read only for the marker 2; with another value the resource simply has none.
   if (entityMarker == 2)
   {
      // A word follows the entity list and must be present, but its value is not kept.
      U32 dropped = 0;
      if (!readOwnedList(stream, entities, "Unable to read SpecNode %d in interior resource", readEntity) ||
          !stream.read(&dropped))
         return false;
   }
   return stream.getStatus() == Stream::Ok;
}

template <>
ResourceBase::Signature Resource<InteriorResource>::signature()
{
   return InteriorResource::resourceSignature();
}

template <>
void* Resource<InteriorResource>::create(const Varnok::Path& path)
{
   std::unique_ptr<FileStream> stream(FileStream::createAndOpen(path.getFullPath(), FileStream::Read));
   if (!stream)
      return nullptr;
   // The smart pointer frees a partly read resource on failure. On success release() hands the raw
   // pointer to the caller, which then owns it.
   auto resource = std::make_unique<InteriorResource>();
   return resource->read(*stream) ? resource.release() : nullptr;
}
