// Fuzz entry point for the plug-in's page bridge: any bytes as a run of page calls on the scriptable
// object (methods, argument counts, values of every type and length), call texts, and engine calls of
// page functions with any arguments, against a browser and an engine of the target's own.
//
// Besides not crashing, the bridge must keep its promises: an invoke with more than 16 arguments fails,
// every answer is void or a string in browser memory, the engine receives only cleaned call entries
// (at most 256, each at most 255 characters, none holding a tab, a line feed, a double quote or a
// parenthesis), page variables only of the "Javascript" namespace and page functions of 0 to 255
// arguments, and every page call text is the function's name and string literals whose contents cannot
// end them.
#pragma once

#include "bridge/pluginScriptObject.h"
#include "bridge/scriptBridge.h"
#include "engine/engineLibrary.h"
#include "entry/pluginEntry.h"
#include "npapi/npapi.h"
#include "platform/hostWindow.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace pluginBridgeFuzz
{
   /// Input bytes read in order; past the end every read gives zeros.
   struct Reader
   {
      // Borrowed from the caller. The spans that bytes() returns point into this memory, so a
      // string argument built from them is valid only while the input is.
      const uint8_t* data;
      size_t size;
      // Stays at or below size: byte() advances only while it is below, and bytes() adds no more
      // than what is left.
      size_t at = 0;

      uint8_t byte() { return at < size ? data[at++] : 0; }
      bool atEnd() const { return at >= size; }
      /// Up to length bytes of the input, in place.
      std::pair<const char*, uint32_t> bytes(size_t length)
      {
         // Comparing before subtracting keeps the unsigned difference from wrapping. At the end of
         // the input the result is an empty span that starts one past the last byte.
         const size_t available = at < size ? size - at : 0;
         const size_t taken = length < available ? length : available;
         const char* start = reinterpret_cast<const char*>(data + (at < size ? at : size));
         at += taken;
         return {start, uint32_t(taken)};
      }
      template <class T>
      T value()
      {
         // Zeroed first because the copy may be short: with two bytes left, an int32_t gets its
         // first two bytes from the input and zeros in the others.
         T out{};
         const auto [start, taken] = bytes(sizeof(T));
         std::memcpy(&out, start, taken);
         return out;
      }
   };

   struct State
   {
      const char* broken = nullptr; ///< the first promise broken
      // memalloc adds to this set and freeBlock takes away, so whatever remains after the last
      // call of a run was never given back.
      std::set<void*> blocks; // browser memory given to the plug-in
      std::vector<EngineStringCallback> callbacks;
      std::string pageAnswer; // what page functions answer
      // callsecurefunction and getvariable hand out a pointer into this string, so it is set once
      // before the calls of a run and left alone until they end.
      std::string engineAnswer;
      std::vector<std::string> evaluated;
      std::string calledName; // the page function the engine is calling
   };

   // The browser and engine callbacks are plain function pointers that can capture nothing, so
   // they reach the run's data through this one instance.
   inline State& state()
   {
      static State s;
      return s;
   }

   inline void breaks(const char* promise)
   {
      // Only records, so the caller carries on after a broken promise and must still guard its own
      // later steps. A non-null message is what makes the target return 1.
      if (!state().broken)
         state().broken = promise;
   }

   // --- the browser --------------------------------------------------------------------------------------

   inline NPObject& element()
   {
      // Its address is its identity: getvalue hands it out, readVariant passes it as the object
      // argument, and evaluate accepts no other object.
      static NPClass elementClass = {NP_CLASS_STRUCT_VERSION};
      static NPObject object = {&elementClass, 1};
      return object;
   }

   inline void* memalloc(uint32_t size)
   {
      // malloc(0) may return null. At least one byte gives an empty answer an address of its own,
      // which the set of blocks needs to tell it from others.
      void* block = std::malloc(size ? size : 1);
      state().blocks.insert(block);
      return block;
   }

   inline void freeBlock(const void* block)
   {
      // erase returns 0 for a pointer memalloc did not hand out and for one already given back, so
      // a double free breaks the promise too.
      if (!state().blocks.erase(const_cast<void*>(block)))
         breaks("memory given back that the browser never gave");
      std::free(const_cast<void*>(block));
   }

   inline NPIdentifier identifier(const char* name)
   {
      // Equal names must give the same identifier. The elements of a std::set do not move, so the
      // address of the stored string serves, and as the set is never deleted, an identifier kept
      // from one run to the next stays valid.
      static std::set<std::string>* names = new std::set<std::string>;
      return const_cast<std::string*>(&*names->insert(name).first);
   }

   inline void getstringidentifiers(const char** names, int32_t count, NPIdentifier* identifiers)
   {
      for (int32_t i = 0; i < count; ++i)
         identifiers[i] = identifier(names[i]);
   }

   inline NPObject* retainobject(NPObject* object)
   {
      ++object->referenceCount;
      return object;
   }

   inline void releaseobject(NPObject* object)
   {
      // The count stops at zero and nothing is freed here, since the element lives in static
      // storage.
      if (object && object->referenceCount > 0)
         --object->referenceCount;
   }

   inline NPError getvalue(NPP, NPNVariable variable, void* value)
   {
      // The object goes out with a reference added, which the receiver owns and has to release, as
      // NPAPI prescribes.
      if (variable != NPNVPluginElementNPObject)
         return NPERR_GENERIC_ERROR;
      *static_cast<NPObject**>(value) = retainobject(&element());
      return NPERR_NO_ERROR;
   }

   /// A page-script call text: the name as the page offered it, "(", string literals separated by ", ",
   /// then ");". Inside a literal only escaped characters follow a backslash, and no raw quote or control
   /// character stands.
   inline bool isSafeCallText(const std::string& text, const std::string& name)
   {
      // The size test comes before text[open] and size() - 2 are used, which keeps both in range.
      // With the name "f", open is 1 and the shortest text accepted is the four characters of f();
      const size_t open = name.size();
      if (text.compare(0, open, name) != 0 || text.size() < open + 3 || text[open] != '(' ||
          text.compare(text.size() - 2, 2, ");") != 0)
         return false;
      size_t i = open + 1;
      // Leaves out the closing ");". For f("a", "b"); the size is 12 and end is 10: the first
      // literal fills 2 to 4, the separator 5 and 6, the second literal 7 to 9, and i stops at 10.
      const size_t end = text.size() - 2;
      bool first = true;
      while (i < end)
      {
         if (!first)
         {
            if (text.compare(i, 2, ", ") != 0)
               return false;
            i += 2;
         }
         first = false;
         // Also refuses a separator with no literal after it, where i has already reached end.
         if (i >= end || text[i] != '"')
            return false;
         for (++i;; ++i)
         {
            // The literal ran into the closing ");" without a quote of its own, as happens when
            // its last quote is escaped.
            if (i >= end)
               return false;
            // Unsigned, because where char is signed the bytes of multi-byte UTF-8 characters
            // would be negative and count as control characters below 0x20.
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '"')
               break;
            if (c < 0x20 || c == 0x7F)
               return false;
            if (c == '\\')
            {
               // strchr also finds the terminating zero of its list, so zero needs the separate
               // test. It stands for a backslash right before end as well as for a real zero byte.
               // After a u the digits are not examined here, they pass as ordinary characters.
               const char escaped = i + 1 < end ? text[i + 1] : 0;
               if (!std::strchr("\\\"nrtu", escaped) || escaped == 0)
                  return false;
               // Steps over the escaped character, so that an escaped quote does not close the
               // literal and the second of two backslashes does not start a new escape.
               ++i;
            }
         }
         ++i;
      }
      return true;
   }

   inline bool evaluate(NPP, NPObject* object, NPString* script, NPVariant* result)
   {
      if (object != &element())
         breaks("a page call on another object than the element");
      // Built from the length given, as an NPString need not end with a zero.
      const std::string text(script->UTF8Characters, script->UTF8Length);
      if (!isSafeCallText(text, state().calledName))
         breaks("a page call text that is not a call of string literals");
      state().evaluated.push_back(text);
      // The answer is a tracked block, so the bridge has to give it back through
      // releasevariantvalue or the end of the run reports it.
      char* block = static_cast<char*>(memalloc(uint32_t(state().pageAnswer.size())));
      std::memcpy(block, state().pageAnswer.data(), state().pageAnswer.size());
      result->type = NPVariantType::String;
      result->value.stringValue = {block, uint32_t(state().pageAnswer.size())};
      return true;
   }

   inline void releasevariantvalue(NPVariant* variant)
   {
      if (variant->type == NPVariantType::String)
         freeBlock(variant->value.stringValue.UTF8Characters);
      // Void after the release, so releasing the same variant again does not free the block twice.
      variant->type = NPVariantType::Void;
   }

   // --- the engine ---------------------------------------------------------------------------------------

   inline bool isCleanEntry(const char* entry)
   {
      return entry && std::strlen(entry) <= 255 && !std::strpbrk(entry, "\t\n\"()");
   }

   inline const char* callsecurefunction(const char* nameSpace, const char* functionName, int argc, const char** argv)
   {
      // argv[0] repeats the function name, so argc is 1 for a call without arguments, and the loop
      // below checks the name's characters through that entry. The namespace may be empty, the
      // function name may not.
      if (argc < 1 || argc > 256 || !argv || !functionName || std::strcmp(argv[0], functionName) != 0 ||
          !isCleanEntry(nameSpace) || !functionName[0])
         breaks("an engine call with a bad name or count");
      // argv is tested again because breaks() does not leave the function.
      for (int i = 0; i < argc && argv; ++i)
         if (!isCleanEntry(argv[i]))
            breaks("an engine call entry not cleaned");
      return state().engineAnswer.c_str();
   }

   inline bool isPageVariable(const char* name)
   {
      // Compares the 12 characters of the prefix without regard to case, so "JAVASCRIPT::x"
      // passes.
      return name && strncasecmp(name, "Javascript::", 12) == 0;
   }

   inline void setvariable(const char* name, const char*)
   {
      if (!isPageVariable(name))
         breaks("a variable outside the Javascript namespace");
   }

   inline const char* getvariable(const char* name)
   {
      if (!isPageVariable(name))
         breaks("a variable outside the Javascript namespace");
      return state().engineAnswer.c_str();
   }

   inline int exportstringcallback(EngineStringCallback callback, const char* nameSpace, const char*, const char*,
                                   int minArgs, int maxArgs)
   {
      if (std::strcmp(nameSpace, "JS") != 0 || minArgs != maxArgs || minArgs < 0 || minArgs > 255)
         breaks("a page function of a bad argument count");
      // Kept for engineCallsThePage, which may call it at any later point of the same run.
      state().callbacks.push_back(callback);
      return 0;
   }

   inline void addsecurefunction(const char* nameSpace, const char* functionName)
   {
      if (nameSpace[0] || (std::strcmp(functionName, "echo") != 0 && std::strcmp(functionName, "testJavaScriptBridge") != 0))
         breaks("a secure function outside the built-in list");
   }

   // --- the run ------------------------------------------------------------------------------------------

   inline NPObject* scriptObject()
   {
      static NPP_t instance = {};
      // Runs once per process: the tables and the object serve every input, and the target clears
      // what a run leaves behind. The tables are static because their addresses are handed on and
      // must outlive this call.
      static NPObject* object = [] {
         static NPNetscapeFuncs browser = {};
         browser.size = sizeof(browser);
         browser.version = 27;
         browser.getvalue = &getvalue;
         browser.getstringidentifiers = &getstringidentifiers;
         browser.retainobject = &retainobject;
         browser.releaseobject = &releaseobject;
         browser.evaluate = &evaluate;
         browser.releasevariantvalue = &releasevariantvalue;
         browser.memalloc = &memalloc;
         // The table is filled in before this call, since an NPAPI plug-in takes its browser
         // functions from it while initializing.
         NP_Initialize(&browser);
         static EngineEntryPoints engine = {};
         engine.getvariable = &getvariable;
         engine.setvariable = &setvariable;
         engine.exportstringcallback = &exportstringcallback;
         engine.addsecurefunction = &addsecurefunction;
         engine.callsecurefunction = &callsecurefunction;
         EngineLibrary::bindInProcess(&engine);
         // Message boxes (over-long variable names) are shown to nobody.
         static HostWindowSystem windows = {};
         windows.size = sizeof(windows);
         windows.alert = [](const char*, const char*, HostAlertIcon, NPNativeWindow) {};
         HostWindow::install(&windows);
         NPObject* made = scriptObjectAllocate(&instance, PluginScriptObject::getClass());
         // A browser sets the class and the first reference after calling the allocate function;
         // with that function called directly here, both are set by hand.
         made->_class = PluginScriptObject::getClass();
         made->referenceCount = 1;
         return made;
      }();
      return object;
   }

   inline NPVariant readVariant(Reader& in)
   {
      NPVariant value;
      switch (in.byte() % 7)
      {
      case 0:
         value.type = NPVariantType::Void;
         break;
      case 1:
         value.type = NPVariantType::Null;
         break;
      case 2:
         value.type = NPVariantType::Bool;
         value.value.boolValue = in.byte() & 1;
         break;
      case 3:
         value.type = NPVariantType::Int32;
         value.value.intValue = in.value<int32_t>();
         break;
      case 4:
         value.type = NPVariantType::Double;
         value.value.doubleValue = in.value<double>();
         break;
      case 5:
      {
         // Lengths up to 1,300, past every limit the bridge has.
         const size_t length = size_t(in.byte()) * 5 + in.byte() % 5;
         // At most 255 * 5 + 4 = 1279 bytes, fewer when the input runs out. The string lies in the
         // input, has no closing zero and is not browser memory, so it must not go to freeBlock.
         const auto [start, taken] = in.bytes(length);
         value.type = NPVariantType::String;
         value.value.stringValue = {start, taken};
         break;
      }
      default:
         value.type = NPVariantType::Object;
         value.value.objectValue = &element();
         break;
      }
      return value;
   }

   inline void invokeOnce(Reader& in)
   {
      static const char* const methods[] = {"setVariable", "getVariable", "exportFunction", "callScript",
                                            "startup",     "version",     "noSuchMethod"};
      NPObject* object = scriptObject();
      // The 7 has to match the number of names in the table above.
      const char* method = methods[in.byte() % 7];
      // Gives 0 to 19, so 17, 18 and 19 go past the limit of 16.
      const uint32_t count = in.byte() % 20;
      std::vector<NPVariant> args;
      for (uint32_t i = 0; i < count; ++i)
         args.push_back(readVariant(in));
      NPVariant result;
      // Null is not an allowed answer, so a result the bridge leaves unset is caught below,
      // whether the invoke succeeded or failed.
      result.type = NPVariantType::Null;
      const bool ok = scriptObjectInvoke(object, identifier(method), args.data(), count, &result);
      if (ok && count > 16)
         breaks("an invoke with more than 16 arguments that succeeded");
      // The caller of an invoke owns its string answer. Giving it back through freeBlock also
      // proves that it came from memalloc.
      if (result.type == NPVariantType::String)
         freeBlock(result.value.stringValue.UTF8Characters);
      else if (result.type != NPVariantType::Void)
         breaks("an answer neither void nor a string");
   }

   inline void engineCallsThePage(Reader& in)
   {
      State& s = state();
      // Nothing has been exported yet in this run, and the modulo below would divide by zero.
      if (s.callbacks.empty())
         return;
      EngineStringCallback callback = s.callbacks[in.byte() % s.callbacks.size()];
      // One to six texts, the first being the function name, so the page function gets zero to
      // five arguments.
      std::vector<std::string> texts(1 + in.byte() % 6);
      for (std::string& text : texts)
      {
         const auto [start, taken] = in.bytes(in.byte());
         text.assign(start, taken);
         text = text.c_str(); // the engine's texts end at their first zero
      }
      // The pointers are collected once all texts are final, since changing a string can move its
      // characters.
      std::vector<const char*> argv;
      for (const std::string& text : texts)
         argv.push_back(text.c_str());
      // Must be set before the callback runs, because evaluate checks the call text against this
      // name during it.
      s.calledName = texts[0];
      const char* answer = callback(nullptr, int(argv.size()), argv.data());
      if (!answer || std::strlen(answer) > ScriptBridge::MaxPageAnswerLength)
         breaks("a page answer longer than the engine takes");
   }
}

/// Returns 0, or 1 when the bridge broke one of its promises.
inline int fuzzPluginBridgeTarget(const uint8_t* data, size_t size)
{
   using namespace pluginBridgeFuzz;
   // The state outlives a run, so the previous input's leftovers are cleared first. The blocks
   // need no clearing here: the end of each run empties them.
   State& s = state();
   s.broken = nullptr;
   s.callbacks.clear();
   s.evaluated.clear();
   // The first run binds the browser and engine tables here, before any bridge call below can need
   // them.
   scriptObject();
   ScriptBridge::reset();
   Reader in{data, size};
   // Up to 255 * 24 = 6120 characters, while the engine's answer has at most 255.
   s.pageAnswer.assign(size_t(in.byte()) * 24, 'p');
   s.engineAnswer.assign(in.byte(), 'e');
   // Each pass reads at least the byte that picks the action, so the loop ends for any input.
   while (!in.atEnd())
   {
      switch (in.byte() % 4)
      {
      case 0:
      {
         // Takes 8 to 263 bytes, or what is left of the input.
         const auto [start, taken] = in.bytes(in.byte() + 8);
         const std::string text = ScriptBridge::callSecureFunctionFromText(std::string(start, taken));
         if (text != "" && text != s.engineAnswer)
            breaks("a call text answer that is not the engine's");
         break;
      }
      case 1:
         invokeOnce(in);
         break;
      case 2:
         engineCallsThePage(in);
         break;
      default:
         // Can come up repeatedly and between any other calls, so starting the bridge again in
         // mid-run is covered too.
         ScriptBridge::startScriptBridge();
         break;
      }
   }
   if (!s.blocks.empty())
   {
      // The blocks are freed and forgotten after the report, so one input's leak is not charged to
      // the next.
      breaks("browser memory never given back");
      for (void* block : s.blocks)
         std::free(block);
      s.blocks.clear();
   }
   return s.broken ? 1 : 0;
}
