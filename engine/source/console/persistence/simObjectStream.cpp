// Object streams: SimObject's and SimSet's records, the restore that creates objects from them, and the
// file functions saveObject and loadObject.
#include "console/persistence/simObjectStream.h"

#include "console/console.h"
#include "console/objects/simFieldDictionary.h"
#include "console/objects/simSet.h"
#include "core/replaceFile.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "core/util/str.h"

namespace
{
   // How many restores are running inside one another (one per nested set).
   U32 sRestoreDepth = 0;

   // One short string; false (with an empty text) when the stream ends or fails inside it.
   bool readShortString(Stream* stream, char buffer[256])
   {
      U8 length = 0;
      buffer[0] = 0;
      if (!stream->read(&length))
         return false;
      if (length && !stream->readBytes(length, buffer))
      {
         buffer[0] = 0;
         return false;
      }
      buffer[length] = 0;
      return true;
   }

   bool isFiltered(const Vector<StringTableEntry>& filter, StringTableEntry name)
   {
      for (StringTableEntry entry : filter)
         if (entry == name)
            return true;
      return false;
   }

   bool streamFailed(Stream* stream)
   {
      const Stream::Status status = stream->getStatus();
      return status != Stream::Ok && status != Stream::EOS;
   }

   // Deletes what a set restored from a record that then failed: its members are registered objects, deleted
   // as such (told of their removal, unlinked from their namespaces). A group's members go with it; a set's
   // members belong to RootGroup, but they were made for this record alone, so they go too, and so do the
   // members of the sets among them.
   void deleteRestoredMembers(SimSet* set)
   {
      // A member's onRemove may delete this set or others of its members.
      SimObjectHold hold(set);
      for (U32 i = 0; i < set->size() && !hold.deleted(); ++i)
         if (SimSet* inner = dynamic_cast<SimSet*>(set->at(i)))
            deleteRestoredMembers(inner);
      if (hold.deleted())
         return;
      if (SimGroup* group = dynamic_cast<SimGroup*>(set))
         group->clear();
      else
         set->deleteAllObjects();
   }

   // Destroys an object that failed to restore, with everything restored for it.
   void discardRestored(SimObject* object)
   {
      if (SimSet* set = dynamic_cast<SimSet*>(object))
         deleteRestoredMembers(set);
      delete object;
   }
}

bool SimObject::writeObject(Stream* stream)
{
   // buildFilterList is script, which may delete the object: its record is then not written.
   SimObjectHold hold(this);
   mFieldFilter.clear();
   buildFilterList();
   if (isDeleted())
      return false;

   stream->writeString(mObjectName ? mObjectName : "");

   // The count is written as a placeholder and patched once the fields have been walked.
   const AbstractClassRep::FieldList& fields = getFieldList();
   const U32 countPosition = stream->getPosition();
   U32 count = fields.size();
   stream->write(count);

   for (const AbstractClassRep::Field& field : fields)
   {
      if (AbstractClassRep::isMarkerType(field.type) || isFiltered(mFieldFilter, field.pFieldname))
      {
         --count;
         continue;
      }
      const char* value = getDataField(field.pFieldname, nullptr);
      stream->writeString(field.pFieldname);
      stream->writeString(value ? value : "");
   }

   if (mCanSaveFieldDictionary && mFieldDictionary)
   {
      for (SimFieldDictionaryIterator it(mFieldDictionary); *it; ++it)
      {
         SimFieldDictionary::Entry* entry = *it;
         if (isFiltered(mFieldFilter, entry->slotName))
            continue;
         stream->writeString(entry->slotName);
         stream->writeString(entry->value ? entry->value : "");
         ++count;
      }
   }

   const U32 endPosition = stream->getPosition();
   if (!stream->setPosition(countPosition) || !stream->write(count) || !stream->setPosition(endPosition))
      return false;
   return !streamFailed(stream);
}

bool SimObject::readObject(Stream* stream)
{
   char name[256];
   if (!readShortString(stream, name))
      return false;
   if (name[0])
      assignName(StringTable::insert(name, true));

   U32 count = 0;
   if (!stream->read(&count))
      return false;
   // Each pair takes at least two bytes, so a count larger than the stream can hold ends at its end.
   for (U32 i = 0; i < count; ++i)
   {
      char fieldName[256];
      char value[256];
      if (!readShortString(stream, fieldName) || !readShortString(stream, value))
         return false;
      setDataField(StringTable::insert(fieldName), nullptr, value);
   }
   return true;
}

bool SimSet::writeObject(Stream* stream)
{
   SimObjectHold hold(this);
   if (!Parent::writeObject(stream))
      return false;

   // Members are written from a copy: a script buildFilterList may change the list meanwhile. One that
   // deletes a member still to be written, or this set, leaves a record that cannot be completed.
   Vector<SimObjectPtr<SimObject>> members;
   for (SimObject* member : mObjectList.members())
      members.push_back(member);
   stream->write(U32(members.size()));
   for (const SimObjectPtr<SimObject>& member : members)
   {
      if (member.isNull() || isDeleted())
         return false;
      stream->writeString(member->getClassName());
      if (!member->writeObject(stream))
         return false;
   }
   return !streamFailed(stream);
}

bool SimSet::readObject(Stream* stream)
{
   if (!Parent::readObject(stream))
      return false;

   U32 count = 0;
   if (!stream->read(&count))
      return false;
   for (U32 i = 0; i < count; ++i)
   {
      SimObject* member = Sim::restoreObjectStream(stream);
      if (!member)
         return false;
      addObject(member);
   }
   return true;
}

SimObject* Sim::restoreObjectStream(Stream* stream)
{
   if (!stream)
      return nullptr;

   char className[256];
   if (!readShortString(stream, className))
   {
      Con::errorf("Sim::restoreObjectStream - The stream ended before the class name");
      return nullptr;
   }
   StringTableEntry name = StringTable::insert(className, true);

   if (sRestoreDepth >= MaxObjectStreamDepth)
   {
      Con::errorf("Sim::restoreObjectStream - Sets nested deeper than %u levels; \"%s\" not restored",
                  MaxObjectStreamDepth, name);
      return nullptr;
   }

   ConsoleObject* created = ConsoleObject::create(name);
   if (!created)
   {
      Con::errorf("Sim::restoreObjectStream - Could not create object of class \"%s\"", name);
      return nullptr;
   }
   SimObject* object = dynamic_cast<SimObject*>(created);
   if (!object)
   {
      Con::errorf("Sim::restoreObjectStream - Object of class \"%s\" is not a SimObject", name);
      delete created;
      return nullptr;
   }

   ++sRestoreDepth;
   const bool read = object->readObject(stream);
   --sRestoreDepth;
   if (!read)
   {
      Con::errorf("Sim::restoreObjectStream - The record of a \"%s\" object is cut short or malformed", name);
      discardRestored(object);
      return nullptr;
   }
   if (!object->registerObject())
   {
      discardRestored(object);
      return nullptr;
   }
   // Like an object a script creates, a restored object that no group took is owned by RootGroup (a set
   // only refers to its members); a group's members move on into that group.
   if (!object->getGroup())
      if (SimGroup* root = Sim::getRootGroup())
         root->addObject(object);
   return object;
}

ConsoleFunction(saveObject, bool, 3, 3, "(object, filename)")
{
   SimObject* object = Sim::findObject(argv[1]);
   if (!object)
      return false;

   // The record is built in memory and replaces the file only when complete.
   MemStream stream(1024);
   stream.writeString(object->getClassName());
   if (!object->writeObject(&stream))
      return false;
   if (!Varnok::FS::ReplaceFile(String(argv[2]), stream.getBuffer(), stream.getStreamSize()))
      return false;
   return true;
}

ConsoleFunction(loadObject, S32, 2, 2, "(filename)")
{
   FileStream* stream = FileStream::createAndOpen(String(argv[1]), FileStream::Read);
   if (!stream)
      return 0;
   SimObject* object = Sim::restoreObjectStream(stream);
   delete stream;
   return object ? S32(object->getId()) : 0;
}
