// The simulation manager: the dictionaries and the dynamic id counter, every text form of object lookup,
// unique names, spawning from text, RootGroup with the named sets, and init and shutdown.
#include "console/objects/sim.h"

#include "console/consoleInternal.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simDictionary.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"

namespace Sim
{
   // Holds for one registration only: the next SimObject::registerObject() that gets past its
   // first checks takes the id and clears active. Sim::shutdown() resets it, so a leftover id does
   // not reach the next run.
   ForcedId forcedId;
}

namespace
{
   // Both dictionaries exist only between init() and shutdown(). Outside that span the pointers
   // are null, lookups answer null and SimObject::registerObject() refuses to work.
   SimIdDictionary* gIdDictionary = nullptr;
   SimManagerNameDictionary* gNameDictionary = nullptr;
   // Only counts up while the simulation runs, so the id of a deleted object is not handed out
   // again by the counter; init() sets it back to the start.
   SimObjectId gNextObjectId = DynamicObjectIdFirst;

   bool gInitialized = false;
   // References, so that a script deleting RootGroup or a named set leaves null instead of a dangling pointer.
   SimObjectPtr<SimGroup> gRootGroup;
   // Kept apart from gNamedSets because it has a class of its own, which the isGroup flag there
   // cannot express.
   SimObjectPtr<SimDataBlockGroup> gDataBlockGroup;

   // The named global sets and groups, in the order they are made (and so in RootGroup's list).
   struct NamedSet
   {
      const char* name;
      // Chooses the class that init() creates, and namedGroup() relies on it for its cast.
      bool isGroup;
      SimObjectPtr<SimSet> object;
   };
   // The position of an entry is its NamedSetIndex. Adding, removing or moving a line here needs
   // the same change in the enum, or the getters return the wrong set.
   NamedSet gNamedSets[] = {
      {"ActiveActionMapSet", false, nullptr},
      {"GhostAlwaysSet", false, nullptr},
      {"WayPointSet", false, nullptr},
      {"fxReplicatorSet", false, nullptr},
      {"fxFoliageSet", false, nullptr},
      {"MaterialSet", false, nullptr},
      {"SFXSourceSet", false, nullptr},
      {"TerrainMaterialSet", false, nullptr},
      {"ActionMapGroup", true, nullptr},
      {"ClientGroup", true, nullptr},
      {"GuiGroup", true, nullptr},
      {"GuiDataGroup", true, nullptr},
      {"TCPGroup", true, nullptr},
      {"ClientConnectionGroup", true, nullptr},
      {"ChunkFileGroup", true, nullptr},
      {"BehaviorSet", false, nullptr},
      {"sgMissionLightingFilterSet", false, nullptr},
   };

   // Must run in step with gNamedSets. GuiGroupIndex, for example, is 10, and entry 10 of the
   // table is "GuiGroup".
   enum NamedSetIndex
   {
      ActiveActionMapSetIndex,
      GhostAlwaysSetIndex,
      WayPointSetIndex,
      fxReplicatorSetIndex,
      fxFoliageSetIndex,
      MaterialSetIndex,
      SFXSourceSetIndex,
      TerrainMaterialSetIndex,
      ActionMapGroupIndex,
      ClientGroupIndex,
      GuiGroupIndex,
      GuiDataGroupIndex,
      TCPGroupIndex,
      ClientConnectionGroupIndex,
      ChunkFileGroupIndex,
      BehaviorSetIndex,
      sgMissionLightingFilterSetIndex,
   };

   SimSet* namedSet(NamedSetIndex index)
   {
      return gNamedSets[index].object;
   }
   // Only for entries whose isGroup is true: the cast is unchecked, and an entry made as a plain
   // SimSet would be treated as a SimGroup. A deleted group gives null.
   SimGroup* namedGroup(NamedSetIndex index)
   {
      return static_cast<SimGroup*>(gNamedSets[index].object.getObject());
   }

   // Needs gRootGroup to exist. The name is set before registration, so registerObject() enters
   // the object in the id and the name dictionary in one go.
   void makeNamedObject(SimSet* object, const char* name)
   {
      object->assignName(name);
      object->registerObject();
      gRootGroup->addObject(object);
   }

   // The decimal id at the start of text; false when the digits name no 32-bit id.
   bool parseLeadingId(const char* text, SimObjectId* id)
   {
      // The 64-bit sum is tested after each digit, so it cannot overflow itself: 4294967295
      // passes, 4294967296 fails at its last digit. Reading stops at the first other character, so
      // "12/door" gives 12. The caller makes sure there is at least one digit.
      U64 value = 0;
      for (const char* walk = text; *walk >= '0' && *walk <= '9'; ++walk)
      {
         value = value * 10 + U64(*walk - '0');
         if (value > U64(0xFFFFFFFFu))
            return false;
      }
      *id = SimObjectId(value);
      return true;
   }
}

// --- dictionaries and ids --------------------------------------------------------------------------------

SimIdDictionary* Sim::getIdDictionary()
{
   return gIdDictionary;
}

SimManagerNameDictionary* Sim::getNameDictionary()
{
   return gNameDictionary;
}

SimObjectId Sim::getNextObjectId()
{
   // Hands out the current value and then steps on, so no two calls in one run get the same id
   // unless the counter wraps.
   return gNextObjectId++;
}

bool Sim::isInitialized()
{
   return gInitialized;
}

// --- lookup ----------------------------------------------------------------------------------------------

SimObject* Sim::findObjectById(SimObjectId id)
{
   return gIdDictionary ? gIdDictionary->find(id) : nullptr;
}

SimObject* Sim::findObject(SimObjectId id)
{
   return findObjectById(id);
}

// The hottest entry point of the engine: every script reference to an object passes through here.
SimObject* Sim::findObject(const char* name)
{
   // Without dictionaries, before init() or after shutdown(), every text form finds nothing.
   if (!name || !gNameDictionary)
      return nullptr;

   const char first = name[0];
   // "/a/b" is a path from RootGroup, which resolves the rest after the first slash.
   if (first == '/')
      return gRootGroup ? gRootGroup->findObject(name + 1) : nullptr;

   // Text that starts with a digit is always taken as an id and never as a name. "1234/door" finds
   // object 1234 and asks it for "door"; without a slash, whatever follows the digits is ignored.
   if (first >= '0' && first <= '9')
   {
      SimObjectId id = 0;
      if (!parseLeadingId(name, &id))
         return nullptr;
      SimObject* object = findObjectById(id);
      const char* slash = dStrchr(name, '/');
      if (!slash || !object)
         return object;
      return object->findObject(slash + 1);
   }

   // A "%name" is a local variable of the running script function, and its integer value is the
   // id. Without a script frame, or when the frame has no such variable, the text goes on to the
   // plain name lookup.
   if (first == '%' && gEvalState.getStackDepth() > 0)
   {
      if (StringTableEntry variable = StringTable::lookup(name))
         if (Dictionary::Entry* entry = gEvalState.getCurrentFrame().lookup(variable))
            return findObjectById(SimObjectId(entry->getIntValue()));
   }

   const char* slash = dStrchr(name, '/');
   // A name that was never interned names no object; the string table is not extended by a lookup.
   StringTableEntry interned = slash ? StringTable::lookupn(name, U32(slash - name)) : StringTable::lookup(name);
   if (!interned)
      return nullptr;
   SimObject* object = gNameDictionary->find(interned);
   if (!slash || !object)
      return object;
   // For "Group/child" only the part before the first slash is looked up globally; the object
   // found resolves the rest, so paths of any depth work step by step.
   return object->findObject(slash + 1);
}

SimObject* Sim::findObjectByLine(const char* fileName, S32 declarationLine)
{
   if (!fileName || declarationLine < 0 || !gRootGroup)
      return nullptr;
   return gRootGroup->findObjectByLineNumber(fileName, declarationLine, true);
}

String Sim::getUniqueName(const char* baseName)
{
   if (!baseName || !baseName[0])
   {
      Con::errorf("getUniqueName() - passed a null baseName");
      return String();
   }
   // A name that is still free is returned unchanged; numbers are tried only after a clash.
   if (!findObject(baseName))
      return String(baseName);

   // If the taken name splits into stem "Tree" and number 7, the tries run from Tree8 to Tree107.
   // If number stays at -1, the first try is the stem followed by 0. An empty result means that
   // none was free.
   S32 number = -1;
   const String stem = String::getTrailingNumber(baseName, number);
   const U32 attempts = 100;
   for (U32 i = 0; i < attempts; ++i)
   {
      number++;
      String candidate = String::ToString("%s%d", stem.utf8(), number);
      if (!findObject(candidate.utf8()))
         return candidate;
   }
   Con::errorf("Sim::getUniqueName( %s ) - failed after %d attempts", baseName, S32(attempts));
   return String();
}

// Builds a script statement such as "$SpawnObject = new Foo(bar) { datablock = Baz; };" and runs
// it. The texts are pasted in as they are, so spawnProperties must consist of complete statements
// with their own semicolons.
SimObject* Sim::spawnObject(const String& spawnClass, const String& spawnDataBlock, const String& spawnName,
                           const String& spawnProperties, const String& spawnScript)
{
   if (spawnClass.isEmpty())
   {
      Con::errorf("Unable to spawn an object without a spawnClass");
      return nullptr;
   }

   String line = "$SpawnObject = new " + spawnClass + "(" + spawnName + ") { ";
   if (!spawnDataBlock.isEmpty() && !spawnDataBlock.equal("None", String::NoCase))
      line += "datablock = " + spawnDataBlock + "; ";
   if (!spawnProperties.isEmpty())
      line += spawnProperties + " ";
   line += "};";

   Con::evaluate(line.utf8(), false, nullptr);
   // Read before spawnScript runs, since that script may give $SpawnObject another value.
   SimObject* spawned = findObject(Con::getVariable("$SpawnObject"));
   if (!spawnScript.isEmpty())
      Con::evaluate(spawnScript.utf8(), true, nullptr);
   return spawned;
}

// --- start and stop --------------------------------------------------------------------------------------

void Sim::init()
{
   if (gInitialized)
      return;
   gInitialized = true;

   initEventQueue();

   // The dictionaries must exist before the first registerObject() call below, which fails without
   // them.
   gIdDictionary = new SimIdDictionary;
   gNameDictionary = new SimManagerNameDictionary;
   SimDataBlock::resetCounters();

   gRootGroup = new SimGroup;
   // RootGroup gets its fixed id before registration; otherwise registerObject() would draw one
   // from the dynamic counter.
   gRootGroup->setId(RootGroupId);
   gRootGroup->assignName("RootGroup");
   gRootGroup->registerObject();
   gNextObjectId = DynamicObjectIdFirst;

   for (NamedSet& entry : gNamedSets)
   {
      SimSet* object = entry.isGroup ? new SimGroup : new SimSet;
      // Stored before registration, so that the getter already answers while the set's onAdd()
      // runs.
      entry.object = object;
      makeNamedObject(object, entry.name);
   }
   SimDataBlockGroup* datablocks = new SimDataBlockGroup;
   gDataBlockGroup = datablocks;
   makeNamedObject(datablocks, "DataBlockGroup");
}

void Sim::shutdown()
{
   if (!gInitialized)
      return;
   gInitialized = false;

   // Unregisters the whole tree (children before parents, highest id first) and destroys it.
   if (gRootGroup)
      gRootGroup->deleteObject();
   gRootGroup = nullptr;
   gDataBlockGroup = nullptr;
   for (NamedSet& entry : gNamedSets)
      entry.object = nullptr;

   // Objects that were registered outside the tree belong to whoever made them; they only leave the
   // simulation, so that nothing is left pointing at the dictionaries.
   while (SimObject* stray = gIdDictionary->first())
   {
      stray->unregisterObject();
      // unregisterObject() returns at once for an object whose removal is already under way. Such
      // an object would stay first in the dictionary and the loop would not end, so it is taken
      // out by hand.
      if (gIdDictionary->first() == stray)
      {
         gNameDictionary->remove(stray);
         gIdDictionary->remove(stray);
      }
   }

   delete gNameDictionary;
   gNameDictionary = nullptr;
   delete gIdDictionary;
   gIdDictionary = nullptr;

   // Stopped only after the objects are gone, because unregisterObject() still cancels their
   // pending events.
   shutdownEventQueue();
   forcedId = ForcedId();
}

// --- the root and the named sets -------------------------------------------------------------------------

SimGroup* Sim::getRootGroup()
{
   // Null before init(), after shutdown() and once the group has been deleted.
   return gRootGroup;
}

SimDataBlockGroup* Sim::getDataBlockGroup()
{
   return gDataBlockGroup;
}

SimSet* Sim::getActiveActionMapSet()
{
   // This getter and those below return null when the set does not exist, also in a running
   // simulation if script has deleted it, so callers have to test the result.
   return namedSet(ActiveActionMapSetIndex);
}
SimSet* Sim::getGhostAlwaysSet()
{
   return namedSet(GhostAlwaysSetIndex);
}
SimSet* Sim::getWayPointSet()
{
   return namedSet(WayPointSetIndex);
}
SimSet* Sim::getfxReplicatorSet()
{
   return namedSet(fxReplicatorSetIndex);
}
SimSet* Sim::getfxFoliageSet()
{
   return namedSet(fxFoliageSetIndex);
}
SimSet* Sim::getMaterialSet()
{
   return namedSet(MaterialSetIndex);
}
SimSet* Sim::getSFXSourceSet()
{
   return namedSet(SFXSourceSetIndex);
}
SimSet* Sim::getTerrainMaterialSet()
{
   return namedSet(TerrainMaterialSetIndex);
}
SimGroup* Sim::getActionMapGroup()
{
   return namedGroup(ActionMapGroupIndex);
}
SimGroup* Sim::getClientGroup()
{
   return namedGroup(ClientGroupIndex);
}
SimGroup* Sim::getGuiGroup()
{
   return namedGroup(GuiGroupIndex);
}
SimGroup* Sim::getGuiDataGroup()
{
   return namedGroup(GuiDataGroupIndex);
}
SimGroup* Sim::getTCPGroup()
{
   return namedGroup(TCPGroupIndex);
}
SimGroup* Sim::getClientConnectionGroup()
{
   return namedGroup(ClientConnectionGroupIndex);
}
SimGroup* Sim::getChunkFileGroup()
{
   return namedGroup(ChunkFileGroupIndex);
}
SimSet* Sim::getBehaviorSet()
{
   return namedSet(BehaviorSetIndex);
}
SimSet* Sim::getsgMissionLightingFilterSet()
{
   return namedSet(sgMissionLightingFilterSetIndex);
}
