// WebCommon: the page's reads and writes of engine variables. The page reaches only the variables of the
// "Javascript" namespace: any other name is put into it.
#pragma once

#include <string>

namespace WebCommon
{
   /// The longest variable name the page may use, in characters.
   constexpr size_t MaxNameLength = 1023;

   /// The engine variable a page name stands for: one leading '$' dropped, then "Javascript::" in front
   /// unless the name starts with it (in any letter case).
   std::string engineVariableName(const std::string& name);

   /// Sets the engine variable; an over-long name shows a message and sets nothing.
   void SetVariable(const std::string& name, const std::string& value);
   /// The engine variable's value; "0" after a message for an over-long name.
   std::string GetVariable(const std::string& name);
}
