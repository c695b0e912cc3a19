// README's newcomer items as the tests run them: the indented script block that follows an item.
#pragma once

#include <fstream>
#include <string>

namespace guitest
{
   /// The indented block after the README item that starts with the text (e.g. "- A first window:"),
   /// without its indent; empty when there is no such item.
   inline std::string readmeScriptBlock(const std::string& item)
   {
      std::ifstream readme(std::string(SKELMORE_SOURCE_DIR) + "/README.md");
      std::string line, script;
      bool inItem = false, inBlock = false;
      while (std::getline(readme, line))
      {
         if (line.rfind(item, 0) == 0)
            inItem = true;
         else if (inItem && line.rfind("      ", 0) == 0)
         {
            inBlock = true;
            script += line.substr(6) + "\n";
         }
         else if (inBlock)
            break;
      }
      return script;
   }
}
