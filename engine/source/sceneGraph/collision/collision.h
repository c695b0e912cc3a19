// Contact records: what collision queries hand back to movers. A ContactList is plain data owned by the
// caller; swept queries and convex contact generation fill it with at most MaxContacts records.
#pragma once

#include "math/mPoint3.h"
#include "platform/types.h"

class BaseMatInstance;
class SceneObject;

struct ContactRecord
{
   SceneObject* object = nullptr;
   Point3F point = Point3F(0.0f, 0.0f, 0.0f);
   Point3F normal = Point3F(0.0f, 0.0f, 0.0f);
   BaseMatInstance* material = nullptr;
   U32 userData[2] = {0, 0}; ///< for the users of the record; collision neither writes nor reads them
   U32 face = 0;             ///< polyhedron face that touched (swept queries)
   F32 faceDot = 0.0f;       ///< how squarely that face met the polygon (swept queries)
   F32 distance = 0.0f;      ///< separation at the contact, negative when penetrating (convex contacts)
};

struct ContactList
{
   static constexpr U32 MaxContacts = 64;

   U32 count = 0;
   ContactRecord contacts[MaxContacts];
   F32 time = 2.0f;      ///< earliest swept contact as a fraction of the displacement; 2 means none
   F32 maxHeight = 0.0f; ///< highest z of the geometry touched at that time
};
