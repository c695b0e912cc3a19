// Script values of the page as text and text as script values: how the bridge reads what the page passes
// and answers it.
#pragma once

#include "npapi/npapi.h"

#include <string>

namespace VariantText
{
   /// Void, null and objects give ""; bools "1" or "0"; int32 its decimal; doubles "%f"; strings their
   /// characters up to their length.
   std::string variantToString(const NPVariant& value);
   /// A string value holding a copy of the text in memory from the browser (which frees it). False, with
   /// a void value, when the browser gives no memory.
   bool toBrowserString(const std::string& text, NPVariant& value);
}
