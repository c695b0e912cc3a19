// The two conversions between page values and text.
#include "bridge/variantText.h"

#include "npapi/browserFuncs.h"

#include <cstdio>
#include <cstring>

std::string VariantText::variantToString(const NPVariant& value)
{
   char number[512];
   switch (value.type)
   {
   case NPVariantType::Bool:
      return value.value.boolValue ? "1" : "0";
   case NPVariantType::Int32:
      std::snprintf(number, sizeof(number), "%i", int(value.value.intValue));
      return number;
   case NPVariantType::Double:
      // The largest doubles print with 309 digits before the point.
      std::snprintf(number, sizeof(number), "%f", value.value.doubleValue);
      return number;
   case NPVariantType::String:
      if (!value.value.stringValue.UTF8Characters)
         return std::string();
      return std::string(value.value.stringValue.UTF8Characters, value.value.stringValue.UTF8Length);
   case NPVariantType::Void:
   case NPVariantType::Null:
   case NPVariantType::Object:
      break;
   }
   return std::string();
}

bool VariantText::toBrowserString(const std::string& text, NPVariant& value)
{
   value.type = NPVariantType::Void;
   const NPNetscapeFuncs& browser = BrowserFuncs::get();
   if (!browser.memalloc || text.size() >= UINT32_MAX)
      return false;
   // An empty text still gets a block, so that the value never points nowhere.
   char* memory = static_cast<char*>(browser.memalloc(uint32_t(text.empty() ? 1 : text.size())));
   if (!memory)
      return false;
   std::memcpy(memory, text.data(), text.size());
   value.type = NPVariantType::String;
   value.value.stringValue.UTF8Characters = memory;
   value.value.stringValue.UTF8Length = uint32_t(text.size());
   return true;
}
