// The browser's function table as NP_Initialize copied it; every call into the browser goes through this
// copy. Before NP_Initialize every entry is null, and the helpers below then do nothing.
#pragma once

#include "npapi/npapi.h"

namespace BrowserFuncs
{
   const NPNetscapeFuncs& get();
   void set(const NPNetscapeFuncs& funcs);

   /// Drops one reference to an object the browser gave (null: nothing).
   void releaseObject(NPObject* object);
   /// Frees what a value the browser filled in holds and leaves it void.
   void releaseVariant(NPVariant& variant);
}
