// The simulation manager: object lookup by id, name and path, the root of the object tree with the named
// global sets and groups, and the start and stop of the whole object model. The event queue's half of the
// Sim namespace is declared in console/simEvents.h.
//
// Object ids: 0 means not registered yet; 3 to 1026 are datablocks, 1027 to 1089 message objects, 1091 and
// up every other object (from a counter that never reuses an id); -1 (all bits set) is RootGroup.
#pragma once

#include "platform/platform.h"

class SimObject;
class SimSet;
class SimGroup;
class SimDataBlockGroup;
class String;

typedef U32 SimObjectId;

enum SimObjectIdRanges : U32
{
   DataBlockObjectIdFirst = 3,
   DataBlockObjectIdLast = 1026,
   MessageObjectIdFirst = 1027,
   MessageObjectIdLast = 1089,
   DynamicObjectIdFirst = 1091,
   RootGroupId = 0xFFFFFFFFu,
};

namespace Sim
{
   /// The object of a text: "/path" from the root, a decimal id (optionally followed by "/path"), a "%var"
   /// local of the running script function holding an id, or a global name (optionally "/path"); or null.
   SimObject* findObject(const char* name);
   /// The object of an id, or null.
   SimObject* findObject(SimObjectId id);
   SimObject* findObjectById(SimObjectId id);
   /// The first object in the tree declared at that line of that file, or null.
   SimObject* findObjectByLine(const char* fileName, S32 declarationLine);

   /// Typed lookups: true when the text (or id) names an object of class T.
   template <class T>
   inline bool findObject(const char* name, T*& object)
   {
      object = dynamic_cast<T*>(findObject(name));
      return object != nullptr;
   }
   template <class T>
   inline bool findObject(SimObjectId id, T*& object)
   {
      object = dynamic_cast<T*>(findObjectById(id));
      return object != nullptr;
   }

   /// A free object name derived from base (base itself, else base with a counted number).
   String getUniqueName(const char* baseName);
   /// Creates an object from text pieces by evaluating a one-line declaration; null on failure.
   SimObject* spawnObject(const String& spawnClass, const String& spawnDataBlock, const String& spawnName,
                          const String& spawnProperties, const String& spawnScript);

   /// The next object to register takes this id instead of a new one (undo re-creates objects so).
   struct ForcedId
   {
      bool active = false;
      SimObjectId id = 0;
   };
   extern ForcedId forcedId;
   /// Hands out the next dynamic id (registration does this for objects without one).
   SimObjectId getNextObjectId();

   /// Starts the event queue, the dictionaries, RootGroup and the named sets; stops them again.
   void init();
   void shutdown();
   bool isInitialized();

   SimGroup* getRootGroup();
   SimDataBlockGroup* getDataBlockGroup();
   SimSet* getActiveActionMapSet();
   SimSet* getGhostAlwaysSet();
   SimSet* getWayPointSet();
   SimSet* getfxReplicatorSet();
   SimSet* getfxFoliageSet();
   SimSet* getMaterialSet();
   SimSet* getSFXSourceSet();
   SimSet* getTerrainMaterialSet();
   SimGroup* getActionMapGroup();
   SimGroup* getClientGroup();
   SimGroup* getGuiGroup();
   SimGroup* getGuiDataGroup();
   SimGroup* getTCPGroup();
   SimGroup* getClientConnectionGroup();
   SimGroup* getChunkFileGroup();
   SimSet* getBehaviorSet();
   SimSet* getsgMissionLightingFilterSet();
}
