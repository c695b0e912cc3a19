// The constants a post effect hands its shader: the built-in ones (sizes, fog, camera, frame matrices,
// sun, clocks) and those scripts set by name as text.
#include "console/console.h"
#include "core/util/tAlignedArray.h"
#include "gfx/gfxDevice.h"
#include "gfx/util/screenSpace.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/materialManager.h"
#include "math/mathUtils.h"
#include "platform/profiler.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/postFx/postEffectManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <cstdio>

// Fills the constant buffer an effect draws with. _setShaderConsts matches the buffer and handles
// to the current shader, writes the built-in constants that shader declares, runs the script
// callback and then calls setEffectConsts for the values set by script. setShaderConst only stores
// text; it becomes numbers in setEffectConsts, where the handle tells the type. Name i of this
// table is looked up into mBuiltInSC[i], so the order must match the index constants, and the four
// $texSize and four $rtParams names must stay in sequence.
const char* const PostEffect::BuiltInConstNames[BuiltInConstCount] = {
   "$targetSize",
   "$oneOverTargetSize",
   "$texSize0",
   "$texSize1",
   "$texSize2",
   "$texSize3",
   "$rtParams0",
   "$rtParams1",
   "$rtParams2",
   "$rtParams3",
   "$fogData",
   "$fogColor",
   "$eyePosWorld",
   "$nearFar",
   "$invNearFar",
   "$worldToScreenScale",
   "$matWorldToScreen",
   "$matScreenToWorld",
   "$matPrevScreenToWorld",
   "$waterColor",
   "$waterFogData",
   "$ambientColor",
   "$waterFogPlane",
   "$screenSunPos",
   "$lightDirection",
   "$camForward",
   "$accumTime",
   "$deltaTime",
   "$invCameraMat",
};

namespace
{
   /// Reads up to `count` numbers into out; numbers the text does not hold leave their slot as it was.
   void parseFloats(const char* text, F32* out, U32 count)
   {
      F32 values[4];
      // sscanf stops at the first thing that is not a number and returns how many it read, or a
      // negative value when the text ends before any. "3 4" with a count of 4 sets two slots; with
      // a count of 1 it sets only the first.
      const int read = std::sscanf(text, "%g %g %g %g", &values[0], &values[1], &values[2], &values[3]);
      for (int i = 0; i < read && U32(i) < count; ++i)
         out[i] = values[i];
   }

   LightInfo* sunOf(LightManager* manager)
   {
      // Light slot 0 serves as the sun. A null manager gives null, so callers need to test only
      // the result.
      return manager ? manager->getSpecialLight(0) : nullptr;
   }
}

void PostEffect::_setShaderConsts(const SceneState* state)
{
   PROFILE_SCOPE(PostEffect_SetShaderConsts);
   GFXDevice* device = GFX;

   // The buffer and handles belong to one shader: a rebuild that hands back another shader object (new
   // macros) needs its own, while a shader reloaded in place keeps them.
   if (!mShaderConsts || mShaderConsts->getShader() != mShader.getPointer())
   {
      mShaderConsts = mShader->allocConstBuffer();
      // Looks up all the names once per shader, so later calls index handles and search no
      // strings.
      for (U32 i = 0; i < BuiltInConstCount; ++i)
         mBuiltInSC[i] = mShader->getShaderConstHandle(BuiltInConstNames[i]);
      for (auto it = mEffectConsts.begin(); it != mEffectConsts.end(); ++it)
      {
         // The new buffer holds none of the script values and the old handles belong to the old
         // shader, so setEffectConsts has to look each one up and write it again.
         it.value()->handle = nullptr;
         it.value()->dirty = true;
      }
   }
   GFXShaderConstBuffer* consts = mShaderConsts;
   // A constant the shader does not use has no valid handle; testing first also saves working out
   // values that nobody reads.
   auto valid = [this](U32 which) { return mBuiltInSC[which] && mBuiltInSC[which]->isValid(); };

   // Stays 0, 0 when no target is active; the reciprocal below then becomes 0 and not a division
   // by zero. A target of 1280 by 720 gives about 0.00078 and 0.00139.
   Point2I targetSize(0, 0);
   if (GFXTarget* target = device->getActiveRenderTarget())
      targetSize = target->getSize();
   if (valid(TargetSizeSC))
      consts->set(mBuiltInSC[TargetSizeSC], Point2F(F32(targetSize.x), F32(targetSize.y)));
   if (valid(OneOverTargetSizeSC))
      consts->set(mBuiltInSC[OneOverTargetSizeSC], Point2F(targetSize.x ? 1.0f / F32(targetSize.x) : 0.0f,
                                                           targetSize.y ? 1.0f / F32(targetSize.y) : 0.0f));

   for (U32 i = 0; i < NumTextures; ++i)
   {
      GFXTextureObject* texture = mActiveTextures[i];
      // An empty slot writes nothing, so its size and parameters keep whatever the buffer held
      // before.
      if (!texture)
         continue;
      const Point2I size(S32(texture->getWidth()), S32(texture->getHeight()));
      // Slot i uses the handle i places after the first, so slot 2 writes "$texSize2".
      if (valid(TexSizeSC + i))
         consts->set(mBuiltInSC[TexSizeSC + i], Point2F(F32(size.x), F32(size.y)));
      if (valid(RTParamsSC + i))
      {
         Point4F params;
         // The slot's viewport goes in beside the size, because the image to sample may cover only
         // part of the texture.
         screenSpaceTargetParams(size, mActiveTextureViewport[i], params);
         consts->set(mBuiltInSC[RTParamsSC + i], params);
      }
   }

   // Taken from the client scene graph and not from state, so fog, water and ambient light also
   // reach effects that run without a scene state.
   if (SceneGraph* client = gClientSceneGraph)
   {
      const SceneFogData& fog = client->getFogData();
      if (valid(FogDataSC))
      {
         const F32 height = fog.atmosphereHeight;
         // A height of 500 gives 0.002. One within a millionth of zero gives 0, which keeps an
         // infinity out of the shader.
         const F32 inverse = (height > 1e-6f || height < -1e-6f) ? 1.0f / height : 0.0f;
         consts->set(mBuiltInSC[FogDataSC], Point3F(fog.density, fog.densityOffset, inverse));
      }
      if (valid(FogColorSC))
         consts->set(mBuiltInSC[FogColorSC], fog.color);

      const SceneWaterFogData& water = client->getWaterFogData();
      // Channels are stored as 0 to 255 and the shader gets 0 to 1: 255 becomes 1 and 51 becomes
      // 0.2.
      if (valid(WaterColorSC))
         consts->set(mBuiltInSC[WaterColorSC], ColorF(F32(water.color.red) / 255.0f, F32(water.color.green) / 255.0f,
                                                      F32(water.color.blue) / 255.0f, F32(water.color.alpha) / 255.0f));
      if (valid(WaterFogDataSC))
         consts->set(mBuiltInSC[WaterFogDataSC],
                     Point4F(water.params[0], water.params[1], water.params[2], water.params[3]));
      if (valid(WaterFogPlaneSC))
         consts->set(mBuiltInSC[WaterFogPlaneSC], water.plane);
      if (valid(AmbientColorSC))
         if (LightInfo* sun = sunOf(client->getLightManager()))
            consts->set(mBuiltInSC[AmbientColorSC], Point3F(sun->ambient.red, sun->ambient.green, sun->ambient.blue));
   }

   // The manager's end-of-frame list runs with a null state; the camera and sun constants in this
   // block are then left as they were.
   if (state)
   {
      const Frustum& frustum = state->getFrustum();
      if (valid(EyePosSC))
         consts->set(mBuiltInSC[EyePosSC], state->getCameraTransform().getPosition());
      if (valid(NearFarSC))
         consts->set(mBuiltInSC[NearFarSC], Point2F(frustum.getNearDist(), frustum.getFarDist()));
      if (valid(InvNearFarSC))
         consts->set(mBuiltInSC[InvNearFarSC], Point2F(1.0f / frustum.getNearDist(), 1.0f / frustum.getFarDist()));
      if (valid(WorldToScreenScaleSC))
         consts->set(mBuiltInSC[WorldToScreenScaleSC], state->getWorldToScreenScale());

      LightInfo* sun = sunOf(state->getLightManager());
      if (sun && valid(ScreenSunPosSC))
      {
         // Turns the direction into a point far out along it, since the projection below needs a
         // position.
         const Point3F sunPos = sun->getDirection() * 6378000.0f;
         MatrixF projection;
         frustum.getProjectionMatrix(projection);
         MatrixF view = frustum.getTransform();
         view.inverse();
         // With its translation zeroed the view only rotates, so moving the camera does not shift
         // the projected point; only turning it does.
         view.setPosition(Point3F(0.0f, 0.0f, 0.0f));
         const RectI& viewport = device->getViewport();
         Point3F screen;
         MathUtils::mProjectWorldToScreen(sunPos, screen, viewport, view, projection);
         // An empty viewport divides by 1 and not by 0. A projected point of 640, 180 with an
         // extent of 1280 by 720 is passed on as 0.5, 0.25.
         const F32 w = viewport.extent.x ? F32(viewport.extent.x) : 1.0f;
         const F32 h = viewport.extent.y ? F32(viewport.extent.y) : 1.0f;
         consts->set(mBuiltInSC[ScreenSunPosSC], Point2F(screen.x / w, screen.y / h));
      }
      if (sun && valid(LightDirectionSC))
         consts->set(mBuiltInSC[LightDirectionSC], sun->getDirection());
      if (valid(CamForwardSC))
         consts->set(mBuiltInSC[CamForwardSC], frustum.getTransform().getForwardVector());
      if (valid(InvCameraMatSC))
      {
         // inverse() works in place, so it is done on a copy and the frustum stays as it was.
         MatrixF inverse = frustum.getTransform();
         inverse.inverse();
         consts->set(mBuiltInSC[InvCameraMatSC], inverse);
      }
   }

   if (valid(MatWorldToScreenSC) || valid(MatScreenToWorldSC))
   {
      const PostEffectManager::FrameMatrices& frame = PostEffectManager::get().getFrameMatrices(true);
      const MatrixF combined = frame.cameraToScreen * frame.worldToCamera;
      if (valid(MatWorldToScreenSC))
      {
         MatrixF inverse = combined;
         inverse.fullInverse();
         inverse.transpose();
         consts->set(mBuiltInSC[MatWorldToScreenSC], inverse);
      }
      if (valid(MatScreenToWorldSC))
      {
         MatrixF transposed = combined;
         transposed.transpose();
         consts->set(mBuiltInSC[MatScreenToWorldSC], transposed);
      }
   }
   if (valid(MatPrevScreenToWorldSC))
   {
      // Reads the pair that setFrameMatrices filled before the manager last switched, so this
      // product belongs to the frame before.
      const PostEffectManager::FrameMatrices& frame = PostEffectManager::get().getFrameMatrices(false);
      MatrixF transposed = frame.cameraToScreen * frame.worldToCamera;
      transposed.transpose();
      consts->set(mBuiltInSC[MatPrevScreenToWorldSC], transposed);
   }

   MaterialManager* materials = MaterialManager::get();
   if (valid(AccumTimeSC))
      consts->set(mBuiltInSC[AccumTimeSC], materials->getTotalTime());
   if (valid(DeltaTimeSC))
      consts->set(mBuiltInSC[DeltaTimeSC], materials->getDeltaTime());

   // A shader reloaded in place is still the same object, so the test at the top does not notice
   // it; the changed key does. Handles are kept, but each script value is marked to be written
   // again.
   if (mShader->getReloadKey() != mShaderReloadKey)
   {
      mShaderReloadKey = mShader->getReloadKey();
      for (auto it = mEffectConsts.begin(); it != mEffectConsts.end(); ++it)
         it.value()->dirty = true;
   }

   // The callback must come before setEffectConsts: a setShaderConst call made inside it then
   // reaches the buffer for this very draw.
   if (isMethod("setShaderConsts"))
   {
      // Without a state the two variables keep the distances of the last effect that had both a
      // state and a callback.
      if (state)
      {
         Con::setFloatVariable("$Param::NearDist", state->getNearPlane());
         Con::setFloatVariable("$Param::FarDist", state->getFarPlane());
      }
      Con::executef2(this, "setShaderConsts");
   }

   setEffectConsts();
}

void PostEffect::setEffectConsts()
{
   if (!mShaderConsts || !mShader)
      return;
   for (auto it = mEffectConsts.begin(); it != mEffectConsts.end(); ++it)
   {
      PFXEffectConst* constant = it.value();
      if (!constant->dirty)
         continue;
      // Cleared before the handle is tested, so a name the shader does not declare is not tried
      // again on every draw. A new value, a reload or another shader marks it again.
      constant->dirty = false;
      if (!constant->handle)
         constant->handle = mShader->getShaderConstHandle(constant->name);
      GFXShaderConstHandle* handle = constant->handle;
      if (!handle || !handle->isValid())
         continue;

      const GFXShaderConstType type = handle->getType();
      const U32 arraySize = handle->getArraySize();
      const char* text = constant->value.utf8();
      // parsed lives on between calls, and numbers missing from a new text keep their old values:
      // a Float2 set to "1 2" and then to "9" is sent as 9, 2.
      if (constant->parsed.empty())
         constant->parsed.setSize(1);
      Point4F& first = constant->parsed[0];
      switch (type)
      {
         case GFXSCT_Float:
            parseFloats(text, &first.x, 1);
            mShaderConsts->set(handle, first.x);
            break;
         case GFXSCT_Float2:
            parseFloats(text, &first.x, 2);
            mShaderConsts->set(handle, Point2F(first.x, first.y));
            break;
         case GFXSCT_Float3:
            parseFloats(text, &first.x, 3);
            mShaderConsts->set(handle, Point3F(first.x, first.y, first.z));
            break;
         default:
            if (arraySize > 1)
            {
               // One tab-separated unit of four numbers per array element, in order.
               while (constant->parsed.size() < arraySize)
                  constant->parsed.push_back(Point4F());
               const String& value = constant->value;
               // For an array of 4 and the text "1 0 0 1", a tab, "0 1 0 1": the tab is at index
               // 7, so element 0 takes characters 0 to 6 and start becomes 8. Element 1 takes the
               // rest, finds no further tab and ends the loop; elements 2 and 3 keep what they
               // held.
               U32 start = 0;
               for (U32 element = 0; element < arraySize && start <= value.length(); ++element)
               {
                  S32 tab = value.find('\t', start);
                  const U32 end = tab < 0 ? value.length() : U32(tab);
                  const String unit = value.substr(start, end - start);
                  parseFloats(unit.utf8(), &constant->parsed[element].x, 4);
                  if (tab < 0)
                     break;
                  start = end + 1;
               }
               // The shader's array size sets how much is sent, not parsed.size(), which never
               // shrinks and can be larger after a change of shader.
               AlignedArray<Point4F> values(arraySize, sizeof(Point4F),
                                            reinterpret_cast<U8*>(constant->parsed.address()));
               mShaderConsts->set(handle, values);
            }
            else
            {
               parseFloats(text, &first.x, 4);
               mShaderConsts->set(handle, first);
            }
            break;
      }
   }
}

void PostEffect::setShaderConst(const String& name, const String& value)
{
   PROFILE_SCOPE(PostEffect_SetShaderConst);
   PFXEffectConst** found = mEffectConsts.findValue(name);
   PFXEffectConst* constant = found ? *found : nullptr;
   if (!constant)
   {
      constant = new PFXEffectConst;
      constant->name = name;
      constant->value = value;
      // The table stores the pointer itself, so a later call with this name finds the same object
      // and changes it in place.
      mEffectConsts.insertUnique(name, constant);
      return;
   }
   // Setting the same text again marks nothing, so scripts may call this every frame without
   // causing a write. The comparison is between texts: "1" and "1.0" count as different.
   if (constant->value != value)
   {
      constant->value = value;
      constant->dirty = true;
   }
}
