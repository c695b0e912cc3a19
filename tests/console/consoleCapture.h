// Test helper: records every console line (with its level) printed while it exists.
#pragma once

#include "console/console.h"

#include <string>
#include <vector>

class ConsoleCapture
{
public:
   struct Line
   {
      U32 level;
      std::string text;
   };

   ConsoleCapture()
   {
      lines().clear();
      Con::addConsumer(&record);
   }
   ~ConsoleCapture() { Con::removeConsumer(&record); }
   ConsoleCapture(const ConsoleCapture&) = delete;
   ConsoleCapture& operator=(const ConsoleCapture&) = delete;

   const std::vector<Line>& all() const { return lines(); }
   std::vector<std::string> texts() const
   {
      std::vector<std::string> out;
      for (const Line& line : lines())
         out.push_back(line.text);
      return out;
   }
   bool contains(const std::string& text) const
   {
      for (const Line& line : lines())
         if (line.text == text)
            return true;
      return false;
   }
   void clear() { lines().clear(); }

private:
   static std::vector<Line>& lines()
   {
      static std::vector<Line> recorded;
      return recorded;
   }
   static void record(U32 level, const char* text) { lines().push_back({level, text}); }
};
