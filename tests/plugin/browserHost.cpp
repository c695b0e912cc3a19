// The tests' browser.
#include "browserHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <set>

namespace browserHost
{
   namespace
   {
      // The page's objects: the host keeps one reference to each.
      struct PageObject
      {
         // Must stay the first member: releaseobject casts an NPObject pointer back to PageObject
         // to name the object in its failure message.
         NPObject header;
         const char* kind;
      };
      // Only the version is set, so all the function pointers are null. The host's functions
      // recognise page objects by address instead of calling through this class.
      NPClass sPageClass = {NP_CLASS_STRUCT_VERSION};
      PageObject sWindow = {{&sPageClass, 1}, "window"};
      PageObject sLocation = {{&sPageClass, 1}, "location"};
      PageObject sElement = {{&sPageClass, 1}, "element"};

      // Blocks handed out and not yet given back. allocate adds to it, freeBlock removes from it,
      // and liveBlocks reports its size.
      std::set<void*> sBlocks;

      // An empty request still takes one byte, because malloc(0) may return null and two empty
      // strings would then share one entry in the set.
      char* allocate(size_t size)
      {
         char* block = static_cast<char*>(std::malloc(size ? size : 1));
         sBlocks.insert(block);
         return block;
      }

      // Looks the block up before freeing it, so a foreign pointer or a second return of the same
      // block becomes a test failure instead of a corrupted heap.
      void freeBlock(const void* block)
      {
         auto found = sBlocks.find(const_cast<void*>(block));
         if (found == sBlocks.end())
         {
            ADD_FAILURE() << "the plug-in gave back memory the browser never gave out";
            return;
         }
         std::free(*found);
         sBlocks.erase(found);
      }

      // Copies the characters into a tracked block without a terminating zero, so readers must use
      // the length. The block belongs to whoever receives the variant, until releasevariantvalue
      // returns it.
      void setString(NPVariant* result, const std::string& characters)
      {
         char* block = allocate(characters.size());
         std::memcpy(block, characters.data(), characters.size());
         result->type = NPVariantType::String;
         result->value.stringValue = {block, uint32_t(characters.size())};
      }

      bool isPageObject(NPObject* object)
      {
         return object == &sWindow.header || object == &sLocation.header || object == &sElement.header;
      }

      // --- the browser table ------------------------------------------------------------------------------

      NPObject* retainobject(NPObject* object)
      {
         if (object)
            ++object->referenceCount;
         return object;
      }

      // Drops one reference and destroys the object at zero. The page's objects are static and
      // start with the host's own reference, so reaching zero on one of them means the plug-in
      // released too often; that is reported and nothing is freed.
      void releaseobject(NPObject* object)
      {
         if (!object)
            return;
         if (object->referenceCount == 0)
         {
            ADD_FAILURE() << "an object released more often than retained";
            return;
         }
         if (--object->referenceCount > 0)
            return;
         if (isPageObject(object))
         {
            ADD_FAILURE() << "the page's own reference to its " << reinterpret_cast<PageObject*>(object)->kind
                          << " object was released";
            return;
         }
         // Mirrors createobject: a class with its own deallocate disposes of the object, otherwise
         // it came from calloc and goes to free.
         if (object->_class && object->_class->deallocate)
            object->_class->deallocate(object);
         else
            std::free(object);
      }

      // The object handed out carries a new reference that the plug-in has to release. Any other
      // variable, a null destination, or the element while elementAvailable is off gives an error
      // and leaves the counts alone.
      NPError getvalue(NPP, NPNVariable variable, void* value)
      {
         NPObject* object = nullptr;
         if (variable == NPNVWindowNPObject)
            object = &sWindow.header;
         else if (variable == NPNVPluginElementNPObject && Browser::get().elementAvailable)
            object = &sElement.header;
         if (!object || !value)
            return NPERR_GENERIC_ERROR;
         *static_cast<NPObject**>(value) = retainobject(object);
         return NPERR_NO_ERROR;
      }

      NPIdentifier getstringidentifier(const char* name)
      {
         return identifier(name ? name : "");
      }

      void getstringidentifiers(const char** names, int32_t count, NPIdentifier* identifiers)
      {
         for (int32_t i = 0; i < count; ++i)
            identifiers[i] = identifier(names[i] ? names[i] : "");
      }

      NPObject* createobject(NPP instance, NPClass* aClass)
      {
         if (!aClass)
            return nullptr;
         NPObject* object = aClass->allocate ? aClass->allocate(instance, aClass)
                                             : static_cast<NPObject*>(std::calloc(1, sizeof(NPObject)));
         if (!object)
            return nullptr;
         // Set after allocation, so the class and the single reference owned by the caller hold
         // whatever the class's allocate wrote there.
         object->_class = aClass;
         object->referenceCount = 1;
         return object;
      }

      // Works in a fixed order: record the script, run the hook, then take an answer. A script is
      // therefore recorded even when no answer is left and the call fails. The result is Void on
      // each failing path.
      bool evaluate(NPP, NPObject* object, NPString* script, NPVariant* result)
      {
         Browser& browser = Browser::get();
         result->type = NPVariantType::Void;
         if (object != &sElement.header || !script)
            return false;
         const std::string text(script->UTF8Characters, script->UTF8Length);
         // The accessor returns a const reference, but the vector itself is not const, so writing
         // through the cast is allowed.
         const_cast<std::vector<std::string>&>(browser.evaluated()).push_back(text);
         if (browser.onEvaluate)
            browser.onEvaluate(text);
         // Checked after the hook, so onEvaluate can still supply the answer for this very call.
         if (browser.answers.empty())
            return false;
         // Copy first, then pop: the front string is destroyed by pop_front.
         setString(result, browser.answers.front());
         browser.answers.pop_front();
         return true;
      }

      // Answers just two questions, the window's location and the location's href, each with its
      // own switch to make it fail. Names are compared as pointers, which works because identifier
      // returns one pointer per name.
      bool getproperty(NPP, NPObject* object, NPIdentifier name, NPVariant* result)
      {
         Browser& browser = Browser::get();
         result->type = NPVariantType::Void;
         if (object == &sWindow.header && name == identifier("location") && browser.locationReadable)
         {
            result->type = NPVariantType::Object;
            result->value.objectValue = retainobject(&sLocation.header);
            return true;
         }
         if (object == &sLocation.header && name == identifier("href") && browser.hrefReadable)
         {
            setString(result, browser.href);
            return true;
         }
         return false;
      }

      void releasevariantvalue(NPVariant* variant)
      {
         if (variant->type == NPVariantType::String)
            freeBlock(variant->value.stringValue.UTF8Characters);
         else if (variant->type == NPVariantType::Object)
            releaseobject(variant->value.objectValue);
         // Marking the variant Void makes a second release of it do nothing, instead of returning
         // the same block twice.
         variant->type = NPVariantType::Void;
      }

      void* memalloc(uint32_t size)
      {
         return Browser::get().memallocFails ? nullptr : allocate(size);
      }

      /// The answer a page script reads, with the string given back to the browser.
      Answer read(bool ok, NPVariant& result)
      {
         // The type is recorded even when the call failed, so a test can see what the plug-in left
         // in the result. A string has to come from the host's memalloc, or freeBlock reports it.
         Answer answer;
         answer.ok = ok;
         answer.type = result.type;
         if (result.type == NPVariantType::String)
         {
            answer.text.assign(result.value.stringValue.UTF8Characters, result.value.stringValue.UTF8Length);
            freeBlock(result.value.stringValue.UTF8Characters);
         }
         return answer;
      }
   }

   Browser& Browser::get()
   {
      static Browser browser;
      return browser;
   }

   // The window system is handed over before the entry points are fetched and the plug-in is
   // initialised. When a step after dlopen fails, the library stays open until unload.
   bool Browser::load(const std::string& path, uint16_t version)
   {
      // RTLD_NOW makes unresolved symbols fail here and not in the middle of a test; RTLD_LOCAL
      // keeps the plug-in's symbols from serving libraries loaded later.
      mLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!mLibrary)
      {
         ADD_FAILURE() << "dlopen: " << dlerror();
         return false;
      }
      auto setWindowSystem = reinterpret_cast<PluginHost_SetWindowSystemFunc>(symbol("PluginHost_SetWindowSystem"));
      auto getEntryPoints = reinterpret_cast<NP_GetEntryPointsFunc>(symbol("NP_GetEntryPoints"));
      auto initialize = reinterpret_cast<NP_InitializeFunc>(symbol("NP_Initialize"));
      if (!setWindowSystem || !getEntryPoints || !initialize)
      {
         ADD_FAILURE() << "the plug-in lacks an export";
         return false;
      }
      setWindowSystem(&hostWindows::table());

      mPlugin = {};
      if (getEntryPoints(&mPlugin) != NPERR_NO_ERROR)
      {
         ADD_FAILURE() << "NP_GetEntryPoints failed";
         return false;
      }
      // The table is a member, so its address stays valid after this call for a plug-in that keeps
      // the pointer. Entries not assigned below remain null.
      mTable = {};
      mTable.size = sizeof(NPNetscapeFuncs);
      mTable.version = version;
      mTable.getvalue = &getvalue;
      mTable.getstringidentifier = &getstringidentifier;
      mTable.getstringidentifiers = &getstringidentifiers;
      mTable.createobject = &createobject;
      mTable.retainobject = &retainobject;
      mTable.releaseobject = &releaseobject;
      mTable.evaluate = &evaluate;
      mTable.getproperty = &getproperty;
      mTable.releasevariantvalue = &releasevariantvalue;
      mTable.memalloc = &memalloc;
      if (initialize(&mTable) != NPERR_NO_ERROR)
      {
         ADD_FAILURE() << "NP_Initialize failed";
         return false;
      }
      return true;
   }

   // Shutdown has to run before dlclose, since its code lives in the library. The entry points are
   // cleared afterwards because they would point into unloaded code. Without a loaded library this
   // does nothing.
   void Browser::unload()
   {
      if (!mLibrary)
         return;
      if (auto shutdown = reinterpret_cast<NP_ShutdownFunc>(symbol("NP_Shutdown")))
      {
         EXPECT_EQ(shutdown(), NPERR_NO_ERROR);
      }
      dlclose(mLibrary);
      mLibrary = nullptr;
      mPlugin = {};
   }

   void* Browser::symbol(const char* name) const
   {
      return mLibrary ? dlsym(mLibrary, name) : nullptr;
   }

   NPError Browser::newInstance()
   {
      // Starts from a zeroed record, so nothing of an earlier instance carries over.
      mInstance = {};
      return mPlugin.newp("application/x-dunmarrowplugin", &mInstance, 1, 0, nullptr, nullptr, nullptr);
   }

   NPError Browser::destroy()
   {
      return mPlugin.destroy(&mInstance, nullptr);
   }

   NPError Browser::setWindow(NPNativeWindow window)
   {
      // The record lives only for the duration of the call; a plug-in that needs the position or
      // size later has to copy them.
      NPWindow record = {window, 0, 0, 800, 600};
      return mPlugin.setwindow(&mInstance, &record);
   }

   NPObject* Browser::scriptable()
   {
      NPObject* object = nullptr;
      if (mPlugin.getvalue(&mInstance, NPPVpluginScriptableNPObject, &object) != NPERR_NO_ERROR)
         return nullptr;
      return object;
   }

   void Browser::release(NPObject* object)
   {
      releaseobject(object);
   }

   // Calls straight through the object's class, as a page script would, without passing through
   // the browser table. The Null set beforehand shows up in the answer if the plug-in never writes
   // a result.
   Answer Browser::invoke(NPObject* object, const char* method, const std::vector<NPVariant>& args)
   {
      NPVariant result;
      result.type = NPVariantType::Null; // the plug-in must set it
      const bool ok = object->_class->invoke(object, identifier(method), args.data(), uint32_t(args.size()), &result);
      return read(ok, result);
   }

   Answer Browser::getProperty(NPObject* object, const char* name)
   {
      NPVariant result;
      result.type = NPVariantType::Null;
      const bool ok = object->_class->getProperty(object, identifier(name), &result);
      return read(ok, result);
   }

   // A class without a setProperty function simply refuses, giving false.
   bool Browser::setProperty(NPObject* object, const char* name, const NPVariant& value)
   {
      return object->_class->setProperty && object->_class->setProperty(object, identifier(name), &value);
   }

   bool Browser::hasMethod(NPObject* object, const char* name)
   {
      return object->_class->hasMethod(object, identifier(name));
   }

   bool Browser::hasProperty(NPObject* object, const char* name)
   {
      return object->_class->hasProperty(object, identifier(name));
   }

   // Takes the host's own reference off each count. With the window retained twice and the
   // location once, the counts are 3, 2 and 1, which gives 2 + 1 + 0 = 3.
   uint32_t Browser::pageObjectReferences() const
   {
      return (sWindow.header.referenceCount - 1) + (sLocation.header.referenceCount - 1) +
             (sElement.header.referenceCount - 1);
   }

   int Browser::liveBlocks() const
   {
      return int(sBlocks.size());
   }

   // Leaves reference counts and live blocks as they are, so whatever the plug-in still holds from
   // earlier stays visible in the counts.
   void Browser::resetPage()
   {
      href = "file:///home/player/game.html";
      locationReadable = hrefReadable = elementAvailable = true;
      memallocFails = false;
      answers.clear();
      onEvaluate = nullptr;
      mEvaluated.clear();
   }

   NPVariant text(const std::string& characters)
   {
      NPVariant value;
      value.type = NPVariantType::String;
      value.value.stringValue = {characters.data(), uint32_t(characters.size())};
      return value;
   }

   // The length stops at the first zero character, while the std::string overload passes on
   // embedded zeros.
   NPVariant text(const char* characters)
   {
      NPVariant value;
      value.type = NPVariantType::String;
      value.value.stringValue = {characters, uint32_t(std::strlen(characters))};
      return value;
   }

   NPVariant int32(int32_t number)
   {
      NPVariant value;
      value.type = NPVariantType::Int32;
      value.value.intValue = number;
      return value;
   }

   NPVariant real(double number)
   {
      NPVariant value;
      value.type = NPVariantType::Double;
      value.value.doubleValue = number;
      return value;
   }

   NPVariant boolean(bool flag)
   {
      NPVariant value;
      value.type = NPVariantType::Bool;
      value.value.boolValue = flag;
      return value;
   }

   NPVariant null()
   {
      NPVariant value;
      value.type = NPVariantType::Null;
      return value;
   }

   NPVariant voidValue()
   {
      NPVariant value;
      value.type = NPVariantType::Void;
      return value;
   }

   // Takes no reference: the caller keeps its own and must hold it while the value is in use.
   NPVariant object(NPObject* target)
   {
      NPVariant value;
      value.type = NPVariantType::Object;
      value.value.objectValue = target;
      return value;
   }

   NPIdentifier identifier(const std::string& name)
   {
      // Never freed: identifiers live as long as the browser, and the plug-in keeps them.
      static std::set<std::string>* names = new std::set<std::string>;
      // Inserting a known name returns the existing element, and set elements never move, so the
      // address of the stored string can serve as the identifier.
      return const_cast<std::string*>(&*names->insert(name).first);
   }
}
