// Small plain records the device hands to its back end unchanged: fixed-function lights and material,
// primitive records of a primitive buffer, and the result of locking a texture level.
#pragma once

#include "core/color.h"
#include "math/mPoint3.h"

/// A fixed-function light.
struct GFXLightInfo
{
   enum Type : U32
   {
      Point = 0,
      Spot = 1,
      Vector = 2,
      Ambient = 3,
   };

   Type type = Point;
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   Point3F direction = Point3F(0.0f, 0.0f, -1.0f);
   ColorF color = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   ColorF ambient = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   F32 range = 1.0f;
   F32 innerConeAngle = 90.0f;
   F32 outerConeAngle = 90.0f;
};

/// The fixed-function material.
struct GFXLightMaterial
{
   ColorF ambient = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF diffuse = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF specular = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   ColorF emissive = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   F32 shininess = 0.0f;
};

/// One draw of a primitive buffer.
struct GFXPrimitive
{
   U32 type = 0; ///< GFXPrimitiveType
   U32 startVertex = 0;
   U32 minIndex = 0;
   U32 startIndex = 0;
   U32 numPrimitives = 0;
   U32 numVertices = 0;
};

/// A locked texture level: its row pitch in bytes and its first byte.
struct GFXLockedRect
{
   S32 pitch = 0;
   U8* bits = nullptr;
};
