// The script functions of the decal manager: saving, loading, clearing, adding and removing decals.
#include "V3D/decal/decalManager.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "platform/platformPaths.h"

#include <cstdio>
#include <cstdlib>

namespace
{
   /// The level's decal file as a full path.
   String missionDecalFile()
   {
      // The path is built in this local buffer and handed back as a String, because the buffer is
      // gone once the function returns.
      char full[1024];
      return String(Platform::expandToFullPath(DecalManager::missionDecalFileName().utf8(), full, sizeof(full)));
   }

   Point3F scanPoint(const char* text)
   {
      // Starting from zeros matters because sscanf stops at the first number it can't read and
      // leaves the rest untouched: "1 2" gives (1, 2, 0).
      Point3F p(0.0f, 0.0f, 0.0f);
      std::sscanf(text, "%g %g %g", &p.x, &p.y, &p.z);
      return p;
   }
}

ConsoleFunction(decalManagerSave, bool, 1, 2, "decalManagerSave( mission decal file )")
{
   DecalManager* manager = DecalManager::get();
   DecalDataFile* file = manager ? manager->getDecalDataFile() : nullptr;
   if (!file)
      return false;
   const String path = argc > 1 ? String(argv[1]) : missionDecalFile();
   // Saved only once the file is written: a failed save leaves the decals marked as changed.
   if (!file->write(path))
      return false;
   manager->setDirty(false);
   return true;
}

ConsoleFunction(decalManagerLoad, bool, 2, 2, "decalManagerLoad( mission decal file )")
{
   DecalManager* manager = DecalManager::get();
   return manager && manager->loadDecalFile(argv[1]);
}

ConsoleFunction(decalManagerDirty, bool, 1, 1, "")
{
   // Without a manager the answer is false too, so false does not prove that a level's decals are
   // loaded.
   DecalManager* manager = DecalManager::get();
   return manager && manager->isDirty();
}

ConsoleFunction(decalManagerClear, void, 1, 1, "")
{
   if (DecalManager* manager = DecalManager::get())
      manager->clearDecals();
}

ConsoleFunction(decalManagerAddDecal, S32, 6, 7,
                "decalManagerAddDecal( %position, %normal, %rotation, %scale, %decalData, [%immortal]) - Place a "
                "Decal. Immortal decals don't age and must be removed explicitly. Returns Decal ID")
{
   const Point3F position = scanPoint(argv[1]);
   const Point3F normal = scanPoint(argv[2]);
   const F32 rotation = F32(std::strtod(argv[3], nullptr));
   const F32 scale = F32(std::strtod(argv[4], nullptr));

   // The cast yields null both for an unknown name and for an object of another class, so one
   // check covers both.
   DecalData* data = dynamic_cast<DecalData*>(Sim::findObject(argv[5]));
   if (!data)
   {
      Con::warnf("Invalid Decal dataBlock: %s", argv[5]);
      return -1;
   }
   // The seventh argument is optional and is read only after argc shows that it exists.
   const U8 flags = argc > 6 && stringToBool(argv[6]) ? U8(DecalInstance::PermanentDecal) : U8(0);

   DecalManager* manager = DecalManager::get();
   DecalInstance* inst = manager ? manager->addDecalByRotation(position, normal, rotation, data, scale, 0, flags)
                                 : nullptr;
   // A missing manager also ends here, so the code below can use manager without another check.
   if (!inst)
   {
      Con::warnf("Unable to create decal instance.");
      return -1;
   }
   Vector<DecalInstance*>& table = manager->getDecalTable();
   // The id must be the table's size before the push, since an id is an index: with three entries,
   // null ones included, the new decal gets id 3. Slots of removed decals are not reused here.
   inst->id = S32(table.size());
   table.push_back(inst);
   return inst->id;
}

ConsoleFunction(decalManagerRemoveDecal, bool, 2, 2,
                "decalManagerRemoveDecal( %decalId ) - Remove specified decal from the scene. Returns true if "
                "successful, false if decal not found.")
{
   DecalManager* manager = DecalManager::get();
   if (!manager)
      return false;
   const S32 id = S32(std::strtol(argv[1], nullptr, 10));
   Vector<DecalInstance*>& table = manager->getDecalTable();
   // A null entry is a decal removed earlier, so removing the same id twice returns false the
   // second time.
   if (id < 0 || U32(id) >= table.size() || !table[U32(id)])
      return false;
   manager->removeDecal(table[U32(id)]);
   return true;
}
