// Fuzz entry point for the persistence manager: any bytes as a script file that it edits in place.
//
// The bytes become a file of a memory volume. Every declaration the manager finds gets a live object of
// its class at its line (inside the object of the enclosing block, as a script makes them), with a changed
// or new field, a field scheduled for removal, every third one renamed and every fourth one given a new
// member; then everything is saved. Besides not crashing: when the compiler accepted the file, it
// accepts the saved file too, and a declaration of each written object's class ends on the line that
// object now holds.
#pragma once

#include "console/interpreter/codeBlock.h"
#include "console/persistence/persistenceManager.h"
#include "console/objects/simSet.h"
#include "core/memVolume.h"
#include "core/replaceFile.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pmfuzz
{
   /// Whether the script compiler accepts the text (one without NUL bytes, which would end it early).
   inline bool compiles(const char* text, size_t size)
   {
      if (size && std::memchr(text, 0, size))
         return false;
      const std::string copy(text, size);
      CodeBlock block;
      std::vector<uint8_t> bytes;
      return block.compileToBytes(StringTable::insert("fuzzpm.cs", true), copy.c_str(), &bytes);
   }
}

/// Returns 0, or 1 when a file the compiler accepted no longer compiles after the edits, or an object
/// written to it does not find its declaration on the line it holds.
inline int fuzzPersistenceTarget(const uint8_t* data, size_t size)
{
   if (size > (64u << 10))
      return 0;
   const char* const file = "fuzzpm:/level.cs";
   Varnok::FS::FileSystemRef mem = new Varnok::Mem::MemFileSystem("fuzzpm:/");
   Varnok::FS::Mount("fuzzpm", mem);
   Varnok::FS::ReplaceFile(file, data, uint32_t(size));

   // Declared objects are found by line through the object tree, so the live ones hang under RootGroup.
   SimGroup* holder = new SimGroup;
   holder->registerObject();
   Sim::getRootGroup()->addObject(holder);
   PersistenceManager* manager = new PersistenceManager;
   manager->registerObject();

   // One live object per declaration (at most 32), made as the file's script would have made it: in file
   // order, outer blocks before the declarations inside them, each in the group whose block holds it.
   std::vector<SimObjectPtr<SimObject>> made;
   std::vector<PersistenceManager::ParsedObject*> makers;
   // Only a file the compiler accepts makes promises: a broken one may swallow what is written into it.
   const bool valid = pmfuzz::compiles(reinterpret_cast<const char*>(data), size);
   bool everyBlockCloses = true;
   if (manager->parseFile(file))
   {
      for (PersistenceManager::ParsedObject* parsed : manager->getParsedObjects())
         if (parsed->endLine < 0)
            everyBlockCloses = false;
      std::vector<PersistenceManager::ParsedObject*> order(manager->getParsedObjects().begin(),
                                                           manager->getParsedObjects().end());
      std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
         return a->startLine != b->startLine ? a->startLine < b->startLine : a->startPosition < b->startPosition;
      });
      for (PersistenceManager::ParsedObject* parsed : order)
      {
         if (made.size() >= 32)
            break;
         // A script makes nothing inside a block whose own object could not be made.
         SimObject* enclosing = nullptr;
         if (parsed->parentObject)
         {
            for (uint32_t m = 0; m < makers.size(); ++m)
               if (makers[m] == parsed->parentObject)
                  enclosing = made[m];
            if (!enclosing)
               continue;
         }
         ConsoleObject* created = ConsoleObject::create(parsed->className);
         SimObject* object = dynamic_cast<SimObject*>(created);
         if (!object)
         {
            delete created;
            continue;
         }
         if (parsed->name && parsed->name[0] && !dStrchr(parsed->name, '/'))
            object->assignName(parsed->name);
         object->setOriginalName(parsed->name);
         if (!object->registerObject())
         {
            delete object;
            continue;
         }
         SimGroup* group = dynamic_cast<SimGroup*>(enclosing);
         (group ? group : holder)->addObject(object);
         if (SimSet* set = dynamic_cast<SimSet*>(enclosing); set && !group)
            set->addObject(object);
         object->setFilename(file);
         object->setDeclarationLine(parsed->endLine + 1);
         object->setDataField(StringTable::insert("fuzzed"), nullptr, made.size() % 2 ? "a \"quoted\" value" : "7");
         if (!parsed->properties.empty())
            manager->addRemoveField(object, parsed->properties[0].name);
         made.push_back(object);
         makers.push_back(parsed);
      }
   }
   manager->clearFileData();

   for (uint32_t i = 0; i < made.size(); ++i)
   {
      SimObject* object = made[i];
      if (!object)
         continue;
      if (i % 3 == 2)
         object->assignName(String::ToString("FuzzRenamed%u", i).utf8());
      if (i % 4 == 3)
         if (SimSet* set = dynamic_cast<SimSet*>(object))
         {
            // Owned by the holder; a set that is no group only refers to it.
            SimObject* member = new SimObject;
            if (member->registerObject())
            {
               holder->addObject(member);
               set->addObject(member);
            }
            else
               delete member;
         }
      manager->setDirty(object);
   }
   manager->saveDirty();

   // Every object written knows where its declaration now ends: a declaration of its class closes on
   // the line it holds, so the next save finds it again.
   int broken = 0;
   void* saved = nullptr;
   U32 savedSize = 0;
   if (valid && Varnok::FS::ReadFile(file, saved, savedSize, false))
   {
      if (!pmfuzz::compiles(static_cast<const char*>(saved), savedSize))
         broken = 1;
      dFree(saved);
   }
   if (valid && everyBlockCloses && manager->parseFile(file))
      for (SimObjectPtr<SimObject>& object : made)
      {
         if (!object || object->getDeclarationLine() <= 0)
            continue;
         bool declared = false;
         for (PersistenceManager::ParsedObject* parsed : manager->getParsedObjects())
            if (parsed->endLine + 1 == object->getDeclarationLine() &&
                dStricmp(parsed->className, object->getClassName()) == 0)
               declared = true;
         if (!declared)
            broken = 1;
      }
   manager->clearAll();

   manager->deleteObject();
   holder->deleteObject();
   Varnok::FS::Unmount(mem);
   return broken;
}
