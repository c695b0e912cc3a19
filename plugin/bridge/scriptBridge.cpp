// The bridge's state, the calls from the page into the engine and those from the engine into the page.
#include "bridge/scriptBridge.h"

#include "bridge/callText.h"
#include "bridge/variantText.h"
#include "engine/engineLibrary.h"
#include "npapi/browserFuncs.h"
#include "window/pluginWindow.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
   // Carries calls both ways between page script and the engine. Page functions are queued until
   // startScriptBridge, then registered with engineToPageCallback as their common entry; when the
   // engine calls it, the arguments become a script text that the browser evaluates, and the
   // answer returns through a static buffer. In the other direction a call text is parsed and run
   // by the engine, but only once the bridge has started. The started flag, the queue and the
   // buffer are one set for the process, and reset clears the first two.
   const char* const PageNamespace = "JS";
   // The engine functions the page may call: "namespace::name" or a global name.
   const char* const SecureFunctionNames[] = {"echo", "testJavaScriptBridge"};

   bool sStarted = false;
   std::vector<std::pair<std::string, int>> sQueue;
   // Static because the engine gets a pointer to it after the callback has returned; the next
   // callback overwrites it. The extra byte holds the terminating zero.
   char sPageAnswer[ScriptBridge::MaxPageAnswerLength + 1];

   // Passing the same count as minimum and maximum is what makes it exact. Without a bound engine
   // nothing is registered.
   void registerPageFunction(const std::string& name, int argumentCount)
   {
      if (const EngineEntryPoints* engine = EngineLibrary::entryPoints())
         engine->exportstringcallback(&ScriptBridge::engineToPageCallback, PageNamespace, name.c_str(), "",
                                      argumentCount, argumentCount);
   }

   /// Appends text as a double-quoted page-script string literal. Besides the quote and the backslash,
   /// every control character and the two line separators of page script are escaped: none can end the
   /// literal or the line it stands on.
   void appendStringLiteral(std::string& out, const char* text)
   {
      out += '"';
      // Read as unsigned bytes: where char is signed, bytes from 0x80 up would be negative, pass
      // the test for control characters and never equal 0xE2.
      for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
      {
         const unsigned char c = *p;
         if (c == '"' || c == '\\')
         {
            out += '\\';
            out += char(c);
         }
         else if (c == '\n')
            out += "\\n";
         else if (c == '\r')
            out += "\\r";
         else if (c == '\t')
            out += "\\t";
         else if (c < 0x20 || c == 0x7F)
         {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", unsigned(c));
            // U+2028 and U+2029 are the UTF-8 bytes E2 80 A8 and E2 80 A9. The tests run left to
            // right and stop at a mismatch, so a text ending after E2 is not read past its zero.
            // Skipping two here plus the loop's own step passes all three bytes.
            out += escaped;
         }
         else if (c == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9))
         {
            out += p[2] == 0xA8 ? "\\u2028" : "\\u2029";
            p += 2;
         }
         else
            out += char(c);
      }
      out += '"';
   }
}

void ScriptBridge::reset()
{
   sStarted = false;
   sQueue.clear();
}

bool ScriptBridge::isStarted()
{
   return sStarted;
}

void ScriptBridge::exportPageFunction(const std::string& name, int argumentCount)
{
   if (sStarted)
      registerPageFunction(name, argumentCount);
   else
      sQueue.emplace_back(name, argumentCount);
}

void ScriptBridge::startScriptBridge()
{
   if (sStarted)
      return;
   // Set before the loop, so that an export arriving during it goes straight to the engine instead
   // of growing the queue being walked.
   sStarted = true;
   for (const auto& [name, argumentCount] : sQueue)
      registerPageFunction(name, argumentCount);
   registerSecureFunctions();
}

void ScriptBridge::registerSecureFunctions()
{
   const EngineEntryPoints* engine = EngineLibrary::entryPoints();
   if (!engine)
      return;
   for (const char* full : SecureFunctionNames)
   {
      // "::" after the first character splits the namespace from the name.
      const char* separator = full[0] ? std::strstr(full + 1, "::") : nullptr;
      if (separator)
         engine->addsecurefunction(std::string(full, separator).c_str(), separator + 2);
      else
         engine->addsecurefunction("", full);
   }
}

std::string ScriptBridge::callSecureFunctionFromText(const std::string& text)
{
   if (text.size() > CallText::MaxTextLength || !sStarted)
      return std::string();
   CallText::SecureCall call;
   if (!CallText::parse(text.c_str(), call))
      return std::string();
   const EngineEntryPoints* engine = EngineLibrary::entryPoints();
   if (!engine)
      return std::string();
   // These pointers refer to the strings inside call.entries, so call must stay alive and
   // unchanged until the engine has returned.
   std::vector<const char*> argv;
   argv.reserve(call.entries.size());
   for (const std::string& entry : call.entries)
      argv.push_back(entry.c_str());
   const char* answer =
      engine->callsecurefunction(call.nameSpace.c_str(), call.name.c_str(), int(argv.size()), argv.data());
   return answer ? answer : "";
}

const char* ScriptBridge::engineToPageCallback(void*, int argc, const char** argv)
{
   std::string answer;
   if (argc >= 1 && argv && argv[0])
      answer = callPageFunction(argv[0], argc, argv);
   // An answer of 5000 bytes is cut to 4095, with the zero at index 4095; an empty one leaves just
   // the zero.
   const size_t length = answer.size() < MaxPageAnswerLength ? answer.size() : MaxPageAnswerLength;
   std::memcpy(sPageAnswer, answer.data(), length);
   sPageAnswer[length] = 0;
   return sPageAnswer;
}

std::string ScriptBridge::pageCallText(const char* name, int count, const char** argv)
{
   std::string text = name ? name : "";
   text += '(';
   // Entry 0 is the function's name, so the arguments start at 1; a count of 1 gives an empty
   // argument list. A null entry becomes "" and keeps its place.
   for (int i = 1; i < count; ++i)
   {
      if (i > 1)
         text += ", ";
      appendStringLiteral(text, argv[i] ? argv[i] : "");
   }
   text += ");";
   return text;
}

std::string ScriptBridge::callPageFunction(const char* name, int count, const char** argv)
{
   PluginWindow* window = PluginWindow::getCurrent();
   const NPNetscapeFuncs& browser = BrowserFuncs::get();
   if (!window || !browser.getvalue || !browser.evaluate)
      return std::string();
   NPObject* element = nullptr;
   // On success the browser hands over a reference to the element, which is why every path after
   // this point has to reach releaseObject.
   if (browser.getvalue(window->getInstance(), NPNVPluginElementNPObject, &element) != NPERR_NO_ERROR || !element)
      return std::string();

   // The NPString only points into this text, so it has to outlive the evaluate call.
   const std::string text = pageCallText(name, count, argv);
   NPString script = {text.c_str(), uint32_t(text.size())};
   NPVariant result = {};
   result.type = NPVariantType::Void;
   std::string answer;
   if (browser.evaluate(window->getInstance(), element, &script, &result))
   {
      // The answer is copied out first, since releasing the variant can free the string it points
      // to.
      answer = VariantText::variantToString(result);
      BrowserFuncs::releaseVariant(result);
   }
   BrowserFuncs::releaseObject(element);
   return answer;
}
