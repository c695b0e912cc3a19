// An object's id as text in a buffer of its own. getIdString writes into one buffer that every object
// shares, so a call that passes two ids at once takes them from here.
#pragma once

#include "console/objects/simObject.h"

#include <cstdio>

struct SimObjectIdText
{
   explicit SimObjectIdText(const SimObject* object)
   {
      std::snprintf(text, sizeof(text), "%d", S32(object->getId()));
   }

   char text[16];
};
