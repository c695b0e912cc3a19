// SimDataBlock: the base of every shared, read-mostly parameter object (shape, sound, particle data ...).
// Datablocks take their ids from their own range (3 to 1026), all live in "DataBlockGroup", carry a
// modification key, and are packed for clients and preloaded there.
#pragma once

#include "console/objects/simSet.h"

class BitStream;

class SimDataBlock : public SimObject
{
   typedef SimObject Parent;

public:
   SimDataBlock() = default;

   /// The global modification counter's value when the datablock was added or last had a declared field set.
   U32 getModifiedKey() const { return modifiedKey; }

   /// Gives the datablock the next free datablock id unless its id already lies in the datablock range.
   /// False, with an error, when every id of the range has been handed out.
   bool assignId();

   /// The transmitted fields; each datablock class writes and reads its own.
   virtual void packData(BitStream* stream) { VARNOK_UNUSED(stream); }
   virtual void unpackData(BitStream* stream) { VARNOK_UNUSED(stream); }
   /// Resolves resources once the fields are known; false with errorStr set on failure.
   virtual bool preload(bool server, String& errorStr)
   {
      VARNOK_UNUSED(server);
      VARNOK_UNUSED(errorStr);
      return true;
   }

   bool onAdd() override;
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   /// "datablock Class(Name) {" for ids of the datablock range, else the "new" form.
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

   /// Back to the first datablock id and modification key (after every datablock was deleted).
   static void resetCounters();
   static SimObjectId getNextObjectId() { return sNextObjectId; }
   static U32 getNextModifiedKey() { return sNextModifiedKey; }

   static bool isDataBlockId(SimObjectId id) { return id >= DataBlockObjectIdFirst && id <= DataBlockObjectIdLast; }

   DECLARE_CONOBJECT(SimDataBlock);

protected:
   U32 modifiedKey = 0;

private:
   static SimObjectId sNextObjectId;
   static U32 sNextModifiedKey;
};

/// "DataBlockGroup": the group of every datablock; it answers to SimGroup's class record.
class SimDataBlockGroup : public SimGroup
{
public:
   SimDataBlockGroup() = default;
};
