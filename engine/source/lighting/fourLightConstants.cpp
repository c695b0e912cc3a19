// The four-light shader constants that both lighting modes set for forward-lit materials.
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"

#include "core/util/tAlignedArray.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "math/mConstants.h"
#include "math/mMathFn.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cfloat>

namespace
{
   // The arrays live for the whole process so that setting the constants allocates nothing.
   struct FourLightArrays
   {
      alignas(16) F32 positions[3][4]; ///< rows of x, y and z of lights 0..3
      alignas(16) F32 spotDirs[3][4];  ///< the same rows for the lights' directions
      alignas(16) F32 colors[4][4];    ///< one colour a light
      Point4F invRadiusSq;
      Point4F spotAngles;
   };

   FourLightArrays& arrays()
   {
      static FourLightArrays made;
      return made;
   }

   bool isValid(const GFXShaderConstHandle* handle)
   {
      return handle && handle->isValid();
   }

   // A light of range 0 would give an infinite inverse: it keeps the largest finite value instead, which
   // attenuates it to nothing at any distance without putting an infinity (or NaN) into a shader.
   F32 inverseSquare(F32 radius)
   {
      const F32 inverse = 1.0f / (radius * radius);
      return inverse <= FLT_MAX ? inverse : FLT_MAX;
   }
}

void LightManager::update4LightConsts(LightInfo* const* lights, GFXShaderConstHandle* positionSC,
                                      GFXShaderConstHandle* diffuseSC, GFXShaderConstHandle* ambientSC,
                                      GFXShaderConstHandle* invRadiusSqSC, GFXShaderConstHandle* spotDirSC,
                                      GFXShaderConstHandle* spotAngleSC, GFXShaderConstBuffer* shaderConsts)
{
   PROFILE_SCOPE(LightManager_Update4LightConsts);

   if (isValid(positionSC) || isValid(diffuseSC) || isValid(invRadiusSqSC) || isValid(spotDirSC) ||
       isValid(spotAngleSC))
   {
      FourLightArrays& a = arrays();
      std::fill(&a.positions[0][0], &a.positions[0][0] + 12, 0.0f);
      std::fill(&a.colors[0][0], &a.colors[0][0] + 16, 0.0f);
      // Unused slots carry zeros rather than the directions of an earlier draw's lights.
      std::fill(&a.spotDirs[0][0], &a.spotDirs[0][0] + 12, 0.0f);
      a.invRadiusSq.set(0.0f, 0.0f, 0.0f, 0.0f);
      a.spotAngles.set(-1.0f, -1.0f, -1.0f, -1.0f);

      for (U32 i = 0; i < 4 && lights[i]; ++i)
      {
         const LightInfo* light = lights[i];
         const Point3F position = light->getPosition();
         const Point3F direction = light->getDirection();
         for (U32 axis = 0; axis < 3; ++axis)
         {
            a.positions[axis][i] = position[axis];
            a.spotDirs[axis][i] = direction[axis];
         }
         const ColorF& color = light->color;
         const F32 brightness = light->brightness;
         a.colors[i][0] = color.red * brightness;
         a.colors[i][1] = color.green * brightness;
         a.colors[i][2] = color.blue * brightness;
         a.colors[i][3] = color.alpha * brightness;
         (&a.invRadiusSq.x)[i] = inverseSquare(light->range.x);
         if (light->type == LightInfo::Spot)
            (&a.spotAngles.x)[i] = mCos(light->outerConeAngle * 0.5f * M_PI_F / 180.0f);
      }

      if (isValid(positionSC))
         shaderConsts->set(positionSC, AlignedArray<Point4F>(3, 16, reinterpret_cast<U8*>(a.positions)));
      if (isValid(diffuseSC))
         shaderConsts->set(diffuseSC, AlignedArray<Point4F>(4, 16, reinterpret_cast<U8*>(a.colors)));
      if (isValid(invRadiusSqSC))
         shaderConsts->set(invRadiusSqSC, a.invRadiusSq);
      if (isValid(spotDirSC))
         shaderConsts->set(spotDirSC, AlignedArray<Point4F>(3, 16, reinterpret_cast<U8*>(a.spotDirs)));
      if (isValid(spotAngleSC))
         shaderConsts->set(spotAngleSC, a.spotAngles);
   }

   if (isValid(ambientSC))
      shaderConsts->set(ambientSC, lights[0] ? lights[0]->ambient : ColorF(0.0f, 0.0f, 0.0f, 1.0f));
}
