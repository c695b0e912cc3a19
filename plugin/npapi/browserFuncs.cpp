// The copy of the browser's function table.
#include "npapi/browserFuncs.h"

namespace
{
   NPNetscapeFuncs sFuncs = {};
}

const NPNetscapeFuncs& BrowserFuncs::get()
{
   return sFuncs;
}

void BrowserFuncs::set(const NPNetscapeFuncs& funcs)
{
   sFuncs = funcs;
}

void BrowserFuncs::releaseObject(NPObject* object)
{
   if (object && sFuncs.releaseobject)
      sFuncs.releaseobject(object);
}

void BrowserFuncs::releaseVariant(NPVariant& variant)
{
   if (sFuncs.releasevariantvalue)
      sFuncs.releasevariantvalue(&variant);
   else if (variant.type == NPVariantType::Object)
      releaseObject(variant.value.objectValue);
   variant.type = NPVariantType::Void;
}
