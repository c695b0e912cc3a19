// SphereF: a sphere as a centre and a radius.
#pragma once

#include "math/mPoint3.h"

class SphereF
{
public:
   Point3F center;
   F32 radius = 0.0f;

   SphereF() = default;
   SphereF(const Point3F& inCenter, F32 inRadius) : center(inCenter), radius(inRadius) {}

   /// Distance from the point to the surface: negative inside.
   F32 distanceTo(const Point3F& p) const { return (p - center).len() - radius; }
   bool isContained(const Point3F& p) const { return (p - center).lenSquared() <= radius * radius; }
};
