// Console self-documentation: entries, class headers and persistent fields printed as pseudo C++.
#include "console/consoleDoc.h"

#include "console/interpreter/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/dynamicTypes.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace
{
   // Flips at every group marker printed, so that a begin and its end print as a pair.
   bool gGroupToggle = false;

   // Maps an entry type to its printed name by position, so the table must keep the order of the
   // type values: 2 gives "int", for example. Types below zero or past the end give an empty text
   // instead of reading outside the table.
   const char* returnTypeName(S32 type)
   {
      static const char* const names[] = {"Script", "string", "int", "float", "void", "bool", "", "",
                                          "unknown_overload"};
      return type >= 0 && type < S32(sizeof(names) / sizeof(names[0])) ? names[type] : "";
   }

   // Must stay the index of "unknown_overload" in returnTypeName; printOverload starts from it and
   // keeps it when no typed entry matches.
   constexpr S32 UnknownOverloadType = 8;

   void printLine(const std::string& line)
   {
      // The text goes through "%s" because documentation may hold percent signs, which would
      // otherwise be read as format directives.
      Con::printf("%s", line.c_str());
   }

   /// Splits a usage into the argument list and the documentation after it.
   void splitUsage(const char* use, const char* name, std::string& args, std::string& doc)
   {
      auto between = [&](const char* open, const char* close) {
         args.assign(open + 1, close);
         doc = close + 1;
      };
      if (use[0] == '(')
      {
         // A usage that starts with '(' carries no name. "(int a) Adds." gives the arguments "int
         // a" and the documentation " Adds."; without a closing parenthesis all the rest becomes
         // arguments and the documentation stays empty.
         if (const char* close = dStrchr(use, ')'))
            between(use, close);
         else
            args = use + 1;
         return;
      }
      // The form "object.method(args) text": the parenthesis is looked for after the first dot. If
      // any part is missing, the search by name below still gets its turn.
      if (const char* dot = dStrchr(use, '.'))
         if (const char* open = dStrchr(dot, '('))
            if (const char* close = dStrchr(open, ')'))
            {
               between(open, close);
               return;
            }
      // The form "name(args) text". For the name "export", the usage "export(searchString)" gives
      // the arguments "searchString" and an empty documentation.
      if (name && *name)
         if (const char* at = dStrstr(use, name))
            if (const char* open = dStrchr(at, '('))
               if (const char* close = dStrchr(open, ')'))
               {
                  between(open, close);
                  return;
               }
      doc = use;
   }

   void printFunction(const char* usage, S32 type, const char* name)
   {
      const char* use = usage ? usage : "";
      // Leading spaces have to go first, since splitUsage recognises a bare argument list by a '('
      // in the very first position.
      while (*use == ' ')
         ++use;
      std::string args, doc;
      splitUsage(use, name, args, doc);
      // A usage written as a declaration, such as "foo(int a);", leaves just ";" after the
      // arguments, which is not worth a documentation block.
      if (!doc.empty() && doc[0] != ';')
         Con::printf("   /*! %s */", doc.c_str());
      Con::printf("   %s%s %s(%s) {}", "virtual ", returnTypeName(type), name, args.c_str());
   }

   void printGroupMarker(const Namespace::Entry* entry)
   {
      // Begin and end markers have the same entry type, so only the toggle tells them apart. It
      // outlives the call and the namespace: markers must come in pairs, or each later group would
      // print the wrong way round.
      if (!gGroupToggle)
      {
         printLine("");
         Con::printf("   /*! @name %s", entry->cb.mGroupName ? entry->cb.mGroupName : "");
         if (entry->mUsage)
         {
            printLine("   ");
            Con::printf("   %s", entry->mUsage);
         }
         printLine("   @{ */");
         printLine("   /*! */");
      }
      else
      {
         printLine("   /// @}");
         printLine("");
      }
      gGroupToggle = !gGroupToggle;
   }

   // The usage reads "declaration - description".
   void printScriptCallback(const Namespace::Entry* entry)
   {
      const char* use = entry->mUsage ? entry->mUsage : "";
      // "void onAdd() - Called late" splits at the first '-' into the declaration "void onAdd()",
      // with the space before the dash dropped, and the description "Called late".
      const char* dash = dStrchr(use, '-');
      if (!dash)
      {
         // Nothing to split: the whole text stands as the declaration.
         Con::printf("      %s;", use);
         printLine("");
         return;
      }
      // Skips the dash and the one character after it. When the dash ends the text, the pointer
      // stops on the terminator, so the description is empty and nothing past the end is read.
      const char* description = dash[1] ? dash + 2 : dash + 1;
      size_t declarationLength = size_t(dash - use);
      if (declarationLength && dash[-1] == ' ')
         --declarationLength;
      if (declarationLength > 1023)
         declarationLength = 1023;
      Con::printf("      /*! %s */", description);
      Con::printf("      %s;", std::string(use, declarationLength).c_str());
      printLine("");
   }

   // An overload marker has no return type of its own. Its mGroupName holds the function's name,
   // and the type comes from the first entry of that name in the same namespace, ignoring case;
   // parent namespaces are not searched.
   void printOverload(const Namespace* ns, const Namespace::Entry* marker)
   {
      const char* name = marker->cb.mGroupName ? marker->cb.mGroupName : "";
      S32 type = UnknownOverloadType;
      for (const Namespace::Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
         if (walk->mType >= Namespace::Entry::ConsoleFunctionType && walk->mFunctionName &&
             dStricmp(walk->mFunctionName, name) == 0)
         {
            type = walk->mType;
            break;
         }
      printFunction(marker->mUsage, type, name);
   }

   void printNamespaceEntries(const Namespace* ns, bool dumpScript, bool dumpEngine)
   {
      for (const Namespace::Entry* entry = ns->mEntryList; entry; entry = entry->mNext)
      {
         // Every entry that is not of ConsoleFunctionType counts as an engine entry. Group markers
         // are therefore skipped in pairs when engine output is off, which leaves the group toggle
         // as it was.
         const bool isScript = entry->mType == Namespace::Entry::ConsoleFunctionType;
         if (isScript ? !dumpScript : !dumpEngine)
            continue;
         switch (entry->mType)
         {
            case Namespace::Entry::GroupMarker:
               printGroupMarker(entry);
               break;
            case Namespace::Entry::ScriptCallbackType:
               printScriptCallback(entry);
               break;
            case Namespace::Entry::OverloadMarker:
               printOverload(ns, entry);
               break;
            default:
               if (entry->mType < 0)
               {
                  if (entry->mFunctionOffset)
                  {
                     char args[1024] = "";
                     if (entry->mCode)
                        entry->mCode->parameterText(args, sizeof(args), entry->mFunctionOffset);
                     Con::printf("   %s%s %s(%s) {}", "", returnTypeName(entry->mType),
                                 entry->mFunctionName ? entry->mFunctionName : "", args);
                  }
                  else
                     Con::printf("   // got an unknown thing?? %d", entry->mType);
               }
               else
                  printFunction(entry->mUsage, entry->mType, entry->mFunctionName ? entry->mFunctionName : "");
               break;
         }
      }
   }

   /// True when the line documents a field: the five characters after its first '@' or '\' are "field".
   /// A line without either is judged like the line before it.
   bool isFieldLine(const std::string& line, bool previous)
   {
      const size_t at = line.find_first_of("@\\");
      if (at == std::string::npos)
         return previous;
      // For a line ending in '@' or '\', at + 1 equals the line's length, which compare still
      // accepts as a start; it then compares an empty text and gives false.
      return line.compare(at + 1, 5, "field") == 0;
   }

   // Opens a class or namespace block and leaves its brace open: the caller prints the members and
   // then the closing "};".
   void printClassHeader(const char* usage, const char* className, const char* parentName, bool stub)
   {
      if (stub)
      {
         printLine("/// Stub class");
         printLine("/// ");
         printLine("/// @note This is a stub class to ensure a proper class hierarchy. No ");
         printLine("///       information was available for this class.");
      }
      if (usage)
      {
         printLine("/*!");
         bool fieldLine = false;
         const char* start = usage;
         for (;;)
         {
            const char* end = dStrchr(start, '\n');
            std::string line = end ? std::string(start, end) : std::string(start);
            // Usages may have CRLF line ends; the split is at '\n', so the '\r' is removed here.
            if (!line.empty() && line.back() == '\r')
               line.pop_back();
            // The previous result is passed on so that the continuation lines of a field note are
            // left out along with its first line. The next line with another tag, such as "@note",
            // turns printing on again.
            fieldLine = isFieldLine(line, fieldLine);
            if (!fieldLine)
               printLine(line);
            if (!end)
               break;
            start = end + 1;
         }
         printLine(" */");
      }
      if (className && parentName)
         Con::printf("class  %s : public %s {", className, parentName);
      else if (className)
         Con::printf("class  %s {", className);
      else
      {
         printLine("namespace Global {");
         return;
      }
      printLine("  public:");
   }

   void printDocumented(const char* docs)
   {
      if (docs && *docs)
      {
         Con::printf("   %s", docs);
         printLine("   ");
      }
   }

   void printClassFields(const AbstractClassRep* rep)
   {
      for (const AbstractClassRep::Field& field : rep->getFieldList())
      {
         const char* name = field.pFieldname ? field.pFieldname : "";
         switch (field.type)
         {
            case AbstractClassRep::StartGroupFieldType:
               printLine("");
               Con::printf("   /*! @name %s", field.pGroupname ? field.pGroupname : "");
               if (field.pFieldDocs && *field.pFieldDocs)
               {
                  printLine("   ");
                  Con::printf("   %s", field.pFieldDocs);
               }
               printLine("   @{ */");
               printLine("   /*! */");
               break;
            case AbstractClassRep::EndGroupFieldType:
               printLine("   /// @}");
               printLine("");
               break;
            // Array markers only bracket other fields and print nothing; the fields between them
            // are printed by the cases below like any others.
            case AbstractClassRep::StartArrayFieldType:
            case AbstractClassRep::EndArrayFieldType:
               break;
            case AbstractClassRep::DeprecatedFieldType:
               printLine("   /*!");
               printDocumented(field.pFieldDocs);
               printLine("   @deprecated This member is deprecated, which means that its value is always undefined.");
               printLine("    */");
               Con::printf("   %s %s;", "deprecated", name);
               break;
            default:
            {
               // A field type without a registered console type still gets its line, with
               // "<unknown>" in place of the type name.
               ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
               printLine("   /*!");
               printDocumented(field.pFieldDocs);
               printLine("    */");
               Con::printf("   %s %s;", type ? type->getTypeClassName() : "<unknown>", name);
               break;
            }
         }
      }
   }

   // "@field type name description" notes of a class usage (or "\field" when it has no "@field").
   void printUsageFields(const char* usage)
   {
      const char* keyword = dStrstr(usage, "@field") ? "@field" : "\\field";
      for (const char* at = dStrstr(usage, keyword); at; at = dStrstr(at, keyword))
      {
         // Both keywords are six characters long. The separator after them is skipped too, unless
         // the text ends there. Moving on by at least six each time also guarantees that the loop
         // ends.
         at += 6;
         if (*at)
            ++at;
         const char* end = at;
         S32 spaces = 0;
         bool broken = false;
         for (; *end; ++end)
         {
            if (*end == '\n' || *end == '\r')
            {
               broken = true;
               break;
            }
            // The second space ends the declaration: "int count Number of items" gives "int
            // count", and the description starts at "Number".
            if (*end == ' ' && ++spaces == 2)
               break;
         }
         if (broken)
         {
            // The line broke before a second space, so the note has no description on its line and
            // is dropped; the search resumes at the line break.
            at = end;
            continue;
         }
         std::string declaration(at, end);
         if (declaration.size() > 254)
            declaration.resize(254);

         const char* description = *end ? end + 1 : end;
         const char* descriptionEnd = description;
         // The description may run over several lines, up to the next tag or the end. The search
         // continues from that tag, so a field note directly following is found.
         while (*descriptionEnd && *descriptionEnd != '@' && *descriptionEnd != '\\')
            ++descriptionEnd;
         std::string text(description, descriptionEnd);
         if (text.size() > 1023)
            text.resize(1023);

         printLine("   /*!");
         Con::printf("   %s", text.c_str());
         printLine("    */");
         Con::printf("   %s;", declaration.c_str());
         at = descriptionEnd;
      }
   }

   bool hasEntryOfKind(const Namespace* ns, bool script)
   {
      // With script false this looks for any entry of another type, markers included. An empty
      // list gives false for either kind.
      for (const Namespace::Entry* entry = ns->mEntryList; entry; entry = entry->mNext)
         if ((entry->mType == Namespace::Entry::ConsoleFunctionType) == script)
            return true;
      return false;
   }

   const char* parentNameOf(const Namespace* ns)
   {
      return ns->mParent ? ns->mParent->mName : nullptr;
   }
}

void ConsoleDoc::dumpFunctions(bool dumpScript, bool dumpEngine)
{
   printLine("namespace Global {");
   // Entries of the global namespace and of all its mParent ancestors end up in the same "Global"
   // block.
   for (Namespace* walk = Namespace::global(); walk; walk = walk->mParent)
      printNamespaceEntries(walk, dumpScript, dumpEngine);
   printLine("};");
   printLine("");
}

void ConsoleDoc::dumpClasses(bool dumpScript, bool dumpEngine)
{
   Namespace::trashCache();

   // Parents before their children: each namespace's unvisited ancestors, root-most first.
   std::vector<Namespace*> order;
   std::unordered_set<const Namespace*> visited;
   for (Namespace* ns = Namespace::getFirst(); ns; ns = ns->getNext())
   {
      std::vector<Namespace*> chain;
      // The walk can stop at a visited namespace because its ancestors were recorded along with
      // it. If C derives from B and B from A, meeting C first appends A, B, C, and later visits to
      // A and B add nothing. Package namespaces are passed through without being recorded.
      for (Namespace* walk = ns; walk && !visited.count(walk); walk = walk->mParent)
         if (!walk->mPackage)
         {
            chain.push_back(walk);
            visited.insert(walk);
         }
      order.insert(order.end(), chain.rbegin(), chain.rend());
   }

   for (Namespace* ns : order)
   {
      if (!ns->mName)
         continue;
      // An empty entry list fails this test and the one for script entries below, so the stub
      // branch at the end is reached only when both kinds are dumped.
      if (!dumpScript && !hasEntryOfKind(ns, false))
         continue;
      bool engine = true;
      if (!dumpEngine)
      {
         if (!hasEntryOfKind(ns, true))
            continue;
         engine = false;
      }

      if (ns->mEntryList || ns->mClassRep)
      {
         printClassHeader(ns->mUsage, ns->mName, parentNameOf(ns), false);
         printNamespaceEntries(ns, dumpScript, engine);
         // Registered fields belong to the engine side, while field notes in the usage text go
         // with the script side, so each follows its own flag.
         if (engine && ns->mClassRep)
            printClassFields(ns->mClassRep);
         if (dumpScript && ns->mUsage)
            printUsageFields(ns->mUsage);
         printLine("};");
         printLine("");
      }
      else if (ns->mParent)
      {
         // A namespace with neither entries nor a class still gets an empty class, so that the
         // chain from its children to its parent stays unbroken in the output.
         printClassHeader(nullptr, ns->mName, parentNameOf(ns), true);
         printLine("};");
         printLine("");
      }
   }
}

ConsoleFunctionGroupBegin(ConsoleDoc, "Console self-documentation functions. These output psuedo C++ suitable for "
                                      "feeeding through Doxygen or another auto documentation tool.");

ConsoleFunction(dumpConsoleClasses, void, 1, 3,
                "(bool dumpScript = true, bool dumpEngine = true) dumps all declared console classes to the "
                "console.\n@param dumpScript Specifies whether or not classes defined in script should be "
                "dumped.\n@param dumpEngine Specifies whether or not classes defined in the engine should be "
                "dumped.")
{
   // argc counts the function name as well, so an omitted argument falls back to true:
   // dumpConsoleClasses(false) has argc 2 and dumps engine classes only.
   ConsoleDoc::dumpClasses(argc > 1 ? stringToBool(argv[1]) : true, argc > 2 ? stringToBool(argv[2]) : true);
}

ConsoleFunction(dumpConsoleFunctions, void, 1, 3,
                "(bool dumpScript = true, bool dumpEngine = true) Dumps all declared console functions to the "
                "console.\n@param dumpScript Specifies whether or not functions defined in script should be "
                "dumped.\n@param dumpEngine Specifies whether or not functions defined in the engine should be "
                "dumped.")
{
   ConsoleDoc::dumpFunctions(argc > 1 ? stringToBool(argv[1]) : true, argc > 2 ? stringToBool(argv[2]) : true);
}

ConsoleFunctionGroupEnd(ConsoleDoc);
