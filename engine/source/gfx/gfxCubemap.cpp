// The normalisation cube map.
#include "gfx/gfxCubemap.h"

#include "console/console.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mMathFn.h"
#include "math/mPoint3.h"

namespace
{
   // Generates a cube map that stores unit directions as colours, and supplies the cameras for
   // rendering into cube faces. initNormalize fills one bitmap per face, wraps each in a texture
   // and hands all six to the back end's initStatic. The camera functions use separate direction
   // and up tables with the same face order. Each up vector is the negated tAxis of its face, and
   // the camera's right vector equals its sAxis, so the tables must change together.
   struct FaceAxes
   {
      Point3F centre;
      Point3F sAxis; ///< along the columns
      Point3F tAxis; ///< along the rows
   };

   // The faces in the order +X, -X, +Y, -Y, +Z, -Z, oriented as the device lays out cube faces.
   const FaceAxes sFaces[6] = {
      {Point3F(1, 0, 0), Point3F(0, 0, -1), Point3F(0, -1, 0)},
      {Point3F(-1, 0, 0), Point3F(0, 0, 1), Point3F(0, -1, 0)},
      {Point3F(0, 1, 0), Point3F(1, 0, 0), Point3F(0, 0, 1)},
      {Point3F(0, -1, 0), Point3F(1, 0, 0), Point3F(0, 0, -1)},
      {Point3F(0, 0, 1), Point3F(1, 0, 0), Point3F(0, -1, 0)},
      {Point3F(0, 0, -1), Point3F(-1, 0, 0), Point3F(0, -1, 0)},
   };

   // Maps -1 to 0, 0 to 127 (127.5 cut down) and 1 to 255; the clamp catches rounding just outside
   // that range.
   U8 toByte(F32 component)
   {
      const F32 v = 255.0f * (0.5f + 0.5f * component);
      return U8(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
   }
}

// The size must be at least 2, because the spacing divides by size - 1; initNormalize checks this,
// but direct callers must do so themselves.
void GFXCubemap::fillNormalizeFace(U32 face, U32 size, GBitmap* bitmap)
{
   const FaceAxes& axes = sFaces[face % 6];
   bitmap->allocateBitmap(size, size, false, GFXFormatR8G8B8);
   // The outer texels lie exactly on the cube's edges: size 4 gives steps of 2/3 and positions -1,
   // -1/3, 1/3 and 1.
   const F32 step = 2.0f / F32(size - 1);
   for (U32 i = 0; i < size; ++i)
   {
      const F32 t = F32(i) * step - 1.0f;
      for (U32 j = 0; j < size; ++j)
      {
         const F32 s = F32(j) * step - 1.0f;
         Point3F d(axes.centre.x + s * axes.sAxis.x + t * axes.tAxis.x,
                   axes.centre.y + s * axes.sAxis.y + t * axes.tAxis.y,
                   axes.centre.z + s * axes.sAxis.z + t * axes.tAxis.z);
         const F32 xx = d.x * d.x, yy = d.y * d.y, zz = d.z * d.z;
         // One component of d is 1 or -1 for every face in sFaces, so the length is at least 1 and
         // these guards matter only if that table changes. The first texel of +X has d = (1, 1,
         // 1), which is stored as 201, 201, 201.
         if (xx > 0.0001f || yy > 0.0001f || zz > 0.0001f)
         {
            const F32 length = mSqrt(xx + yy + zz);
            if (length > 0.0001f)
            {
               d.x /= length;
               d.y /= length;
               d.z /= length;
            }
         }
         U8* texel = bitmap->getAddress(S32(j), S32(i));
         texel[0] = toByte(d.x);
         texel[1] = toByte(d.y);
         texel[2] = toByte(d.z);
      }
   }
}

bool GFXCubemap::initNormalize(U32 size)
{
   // Texels are spaced 2 / (size - 1) apart: an edge of 1 has no spacing at all.
   if (size < 2)
   {
      Con::errorf("GFXCubemap::initNormalize - a normalisation cube map needs an edge of at least 2, not %d",
                  S32(size));
      return false;
   }
   GFXTexHandle faces[6];
   for (U32 k = 0; k < 6; ++k)
   {
      GBitmap* bitmap = new GBitmap;
      fillNormalizeFace(k, size, bitmap);
      faces[k].set(bitmap, &GFXDefaultStaticDiffuseProfile, true, "Cubemap");
   }
   // The handles are local and go away on return, so initStatic must take what it needs from them
   // during the call.
   initStatic(faces);
   return true;
}

namespace
{
   const Point3F sFaceDirection[6] = {Point3F(1, 0, 0),  Point3F(-1, 0, 0), Point3F(0, 1, 0),
                                      Point3F(0, -1, 0), Point3F(0, 0, 1),  Point3F(0, 0, -1)};
   const Point3F sFaceUp[6] = {Point3F(0, 1, 0), Point3F(0, 1, 0), Point3F(0, 0, -1),
                               Point3F(0, 0, 1), Point3F(0, 1, 0), Point3F(0, 1, 0)};
}

const Point3F& GFXCubemap::faceDirection(U32 face)
{
   return sFaceDirection[face % 6];
}

const Point3F& GFXCubemap::faceUp(U32 face)
{
   return sFaceUp[face % 6];
}

MatrixF GFXCubemap::faceCamera(U32 face, const Point3F& position)
{
   const Point3F& direction = faceDirection(face);
   const Point3F& up = faceUp(face);
   Point3F right = mCross(up, direction);
   // The table vectors are perpendicular and of unit length, so right already has length 1; the
   // test avoids dividing by zero if they ever become parallel.
   if (right.x * right.x > 0.0001f || right.y * right.y > 0.0001f || right.z * right.z > 0.0001f)
      right.normalize();
   MatrixF camera(true);
   camera.setColumn(0, right);
   camera.setColumn(1, direction);
   camera.setColumn(2, up);
   camera.setPosition(position);
   return camera;
}
