// The script bridge between the page and the engine. Page functions offered before the bridge starts wait
// in a queue and are registered with the engine, as functions of the namespace "JS", when it starts; later
// offers are registered at once. Starting also declares the engine functions the page may call by call
// text ("echo" and "testJavaScriptBridge"). Engine calls of page functions become page-script call texts
// evaluated on the plug-in's page element.
#pragma once

#include <string>

namespace ScriptBridge
{
   /// The longest text a page function's answer gives engine script.
   constexpr size_t MaxPageAnswerLength = 4095;

   /// Bridge off and queue emptied: a new scriptable object starts from here.
   void reset();
   bool isStarted();

   /// Offers a page function taking exactly argumentCount arguments to engine script.
   void exportPageFunction(const std::string& name, int argumentCount);
   /// Registers the queued page functions in their order and the callable engine functions; once.
   void startScriptBridge();
   /// Declares the built-in list of engine functions callable from the page.
   void registerSecureFunctions();

   /// Runs a call text on the engine: its answer, or "" before the start, for a malformed text or when the
   /// engine refuses the call.
   std::string callSecureFunctionFromText(const std::string& text);

   /// What the engine calls for every offered page function (argv[0] is the function's name).
   const char* engineToPageCallback(void* object, int argc, const char** argv);
   /// Calls the page function with argv[1] to argv[count - 1] as string arguments: its answer as text, ""
   /// when there is no page or the call fails.
   std::string callPageFunction(const char* name, int count, const char** argv);
   /// The page-script text of such a call: name("a", "b"); with every argument a string literal that its
   /// contents cannot end.
   std::string pageCallText(const char* name, int count, const char** argv);
}
