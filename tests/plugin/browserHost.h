// The tests' browser: it loads the plug-in library, hands it the browser function table (real reference
// counts, texts it must give back) and the window system, opens one instance on a page whose location a
// test sets, and plays page script against the instance's scriptable object. The page's window, its
// location and the plug-in's element are host objects; evaluating on the element records the call text
// and answers with the next scripted answer. Counts show what the plug-in still holds of the host's.
#pragma once

#include "hostWindows.h"
#include "npapi/npapi.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace browserHost
{
   /// What a page-script call on the scriptable object gave.
   struct Answer
   {
      bool ok = false;
      NPVariantType type = NPVariantType::Void;
      std::string text; ///< the string answer's text
   };

   class Browser
   {
   public:
      /// The one browser of the process (the plug-in's calls carry no context).
      static Browser& get();

      // --- the plug-in library ------------------------------------------------------------------------
      /// Loads the library, gives it the window system, then NP_GetEntryPoints and NP_Initialize with a
      /// table of that version; false (with a test failure) when a step fails.
      bool load(const std::string& path, uint16_t version = 27);
      /// NP_Shutdown, then unloads the library.
      void unload();
      void* library() const { return mLibrary; }
      void* symbol(const char* name) const;
      const NPPluginFuncs& plugin() const { return mPlugin; }
      NPNetscapeFuncs& table() { return mTable; }

      // --- the instance -------------------------------------------------------------------------------
      NPP instance() { return &mInstance; }
      NPError newInstance();
      NPError destroy();
      NPError setWindow(NPNativeWindow window);
      /// The scriptable object through getvalue (one page reference, dropped by release).
      NPObject* scriptable();
      void release(NPObject* object);

      // --- the page -----------------------------------------------------------------------------------
      std::string href = "file:///home/player/game.html";
      bool locationReadable = true;
      bool hrefReadable = true;
      bool elementAvailable = true;
      bool memallocFails = false;
      /// What the next evaluations on the element answer, in order; with none left an evaluation fails.
      std::deque<std::string> answers;
      /// Runs inside each evaluation, before it answers (a page function that calls back).
      std::function<void(const std::string&)> onEvaluate;
      const std::vector<std::string>& evaluated() const { return mEvaluated; }

      /// Page script calling a method or reading a property of an object.
      Answer invoke(NPObject* object, const char* method, const std::vector<NPVariant>& args);
      Answer getProperty(NPObject* object, const char* name);
      bool setProperty(NPObject* object, const char* name, const NPVariant& value);
      bool hasMethod(NPObject* object, const char* name);
      bool hasProperty(NPObject* object, const char* name);

      // --- what the plug-in holds ---------------------------------------------------------------------
      /// References the plug-in holds to the page's window, location and element objects.
      uint32_t pageObjectReferences() const;
      /// Texts and blocks of the host's memory not given back (the host frees the answers it reads).
      int liveBlocks() const;

      /// Back to a fresh page (the library stays loaded).
      void resetPage();

   private:
      void* mLibrary = nullptr;
      NPNetscapeFuncs mTable = {};
      NPPluginFuncs mPlugin = {};
      NPP_t mInstance = {};
      std::vector<std::string> mEvaluated;
   };

   // --- page values --------------------------------------------------------------------------------------
   /// A string value over text that must outlive its use (a literal, or a string kept meanwhile).
   NPVariant text(const std::string& characters);
   NPVariant text(const char* characters);
   NPVariant int32(int32_t value);
   NPVariant real(double value);
   NPVariant boolean(bool value);
   NPVariant null();
   NPVariant voidValue();
   NPVariant object(NPObject* value);

   /// The host's identifier of a name (the same pointer for the same name, for the whole process).
   NPIdentifier identifier(const std::string& name);
}
