// Precipitation drawing: atlas frame tables, one volatile quad buffer filled and drawn in batches through a
// shared quad index buffer, drops stretched along their motion (or facing the camera) and splashes at their
// hit points.
#include "V3D/effects/precipitation.h"

#include "V3D/gameConnection.h"
#include "V3D/shapeBase.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/shaderData.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>

namespace
{
   // Must match precipVertexLayout element for element: 12 bytes of position, then 8 of texture
   // coordinates, with no padding between them.
   struct PrecipVertex
   {
      Point3F point;
      Point2F texCoord;
   };
   static_assert(sizeof(PrecipVertex) == 20);

   const GFXVertexLayout* precipVertexLayout()
   {
      // Static, so the pointer handed to the vertex buffer stays valid for as long as the program
      // runs.
      static const GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.addElement("POSITION", GFXDeclType_Float3);
         made.addElement("TEXCOORD", GFXDeclType_Float2);
         return made;
      }();
      return &layout;
   }

   /// Four corners a frame of an n x n atlas, row by row.
   std::vector<Point2F> atlasTable(S32 n)
   {
      // Frame r * n + c starts at entry 4 * (r * n + c). With n = 4, frame 5 is row 1, column 1:
      // entries 20 to 23 hold (0.25, 0.25), (0.5, 0.25), (0.5, 0.5) and (0.25, 0.5). The corners
      // run in the same order as the points in QuadBatcher::quad, so changing one order alone
      // would twist the image.
      std::vector<Point2F> table;
      table.reserve(size_t(4 * n * n));
      const F32 step = 1.0f / F32(n);
      for (S32 r = 0; r < n; r++)
         for (S32 c = 0; c < n; c++)
         {
            table.emplace_back(F32(c) * step, F32(r) * step);
            table.emplace_back(F32(c + 1) * step, F32(r) * step);
            table.emplace_back(F32(c + 1) * step, F32(r + 1) * step);
            table.emplace_back(F32(c) * step, F32(r + 1) * step);
         }
      return table;
   }

   Point3F unit(Point3F v)
   {
      v.normalizeSafe();
      return v;
   }

   /// Fills the vertex buffer quad by quad, drawing each full batch from vertex 0.
   class QuadBatcher
   {
   public:
      QuadBatcher(GFXDevice* device, GFXVertexBufferHandleBase& buffer, U32 vertexCount)
         : mDevice(device), mBuffer(buffer), mVertexCount(vertexCount)
      {
      }
      // Draws the last, partly filled batch, so the device state set for these quads must still be
      // in place when the batcher goes out of scope.
      ~QuadBatcher() { close(); }

      // Locks the buffer on the first quad of a batch. If the lock fails the quad is skipped, and
      // the next call tries again. The axes are half extents: a quad reaches from p - right to p +
      // right, so its full width is twice the length of right.
      void quad(const Point3F& p, const Point3F& right, const Point3F& up, const Point2F* corners)
      {
         if (!mVerts)
         {
            mVerts = static_cast<PrecipVertex*>(mBuffer->lock(0, mVertexCount));
            mWritten = 0;
            if (!mVerts)
               return;
         }
         const Point3F points[4] = {p + up - right, p + up + right, p - up + right, p - up - right};
         for (U32 i = 0; i < 4; i++)
            mVerts[mWritten + i] = {points[i], corners[i]};
         mWritten += 4;
         // Closing here guarantees that the next quad fits. With room for 12 vertices the batch is
         // drawn after two quads, since 8 + 4 reaches 12; with room for 4 it is drawn after each
         // quad.
         if (mWritten + 4 >= mVertexCount)
            close();
      }
      void close()
      {
         if (!mVerts)
            return;
         // The buffer has to be unlocked before the draw call reads it, and clearing the pointer
         // makes the next quad lock it afresh.
         mBuffer->unlock();
         mVerts = nullptr;
         // Four vertices make two triangles, hence mWritten / 2 primitives. Each batch starts at
         // vertex 0, which lets the same index buffer serve all of them.
         mDevice->drawIndexedPrimitive(GFXTriangleList, 0, 0, mWritten, 0, mWritten / 2);
         mWritten = 0;
      }

   private:
      GFXDevice* mDevice;
      GFXVertexBufferHandleBase& mBuffer;
      U32 mVertexCount;
      PrecipVertex* mVerts = nullptr;
      U32 mWritten = 0;
   };
}

// Sizes depend on numDrops and on the datablock's atlas layouts, so a change to either takes
// effect in drawing only after this has run again.
void Precipitation::initRenderObjects()
{
   mDropCoords.clear();
   mSplashCoords.clear();
   if (!mPrecipData)
      return;
   mDropCoords = atlasTable(mPrecipData->dropFramesPerSide());
   mSplashCoords = atlasTable(mPrecipData->splashFramesPerSide());

   GFXDevice* device = GFXDevice::get();
   // A capacity of 0 is the signal for prepRenderImage and drawQuads to do nothing, and it stays
   // so when there is no device or no drops are wanted.
   mQuadCapacity = 0;
   if (!device)
      return;
   const U32 byDevice = device->getMaxDynamicVerts() / 4 - 1;
   // The capacity limits one batch, not the number of drops drawn. If the device allowed 4096
   // dynamic vertices, 1024 drops would get 1023 quads, or 4092 vertices; QuadBatcher would then
   // draw 1022 drops and go on with the other 2 in a second batch.
   mQuadCapacity = std::min<U32>(byDevice, U32(std::max(numDrops, 0)));
   if (mQuadCapacity == 0)
      return;
   mVertexBuffer.set(device, 4 * mQuadCapacity, precipVertexLayout(), sizeof(PrecipVertex), GFXBufferTypeVolatile);
   mIndexBuffer.set(device, 6 * mQuadCapacity, 0, GFXBufferTypeStatic);
   if (mIndexBuffer.isNull())
      return;
   if (U16* indices = mIndexBuffer->lock(0, 6 * mQuadCapacity))
   {
      for (U32 q = 0; q < mQuadCapacity; q++)
      {
         // Two triangles share the diagonal from corner 0 to corner 2; quad 1 becomes 4, 5, 6, 6,
         // 7, 4. Indices are 16 bits wide, so 4 * q + 3 has to stay within 65535.
         const U16 v = U16(4 * q);
         const U16 quad[6] = {v, U16(v + 1), U16(v + 2), U16(v + 2), U16(v + 3), v};
         std::copy(quad, quad + 6, indices + 6 * q);
      }
      mIndexBuffer->unlock();
   }
}

namespace
{
   void loadTexture(GFXTexHandle& handle, const char* path, const char* member, U32 line)
   {
      // Cleared first, so an empty path leaves no texture from an earlier datablock.
      handle = nullptr;
      if (!path || !path[0])
         return;
      const String desc = String::ToString("%s() - %s (line %d)", "Precipitation::initMaterials", member, line);
      if (!handle.set(path, &GFXDefaultStaticDiffuseProfile, desc))
         Con::errorf("Precipitation::initMaterials - failed to locate texture '%s'!", path);
   }

   void findShader(Precipitation::DrawShader& out, const char* name)
   {
      // Reset first, so a missing shader leaves the whole struct empty and drawQuads takes its
      // fixed-function path.
      out = Precipitation::DrawShader();
      if (!name || !name[0])
         return;
      // An object of that name which is not a ShaderData casts to null and is reported like a
      // missing one.
      ShaderData* data = dynamic_cast<ShaderData*>(Sim::findObject(name));
      GFXShader* shader = data ? data->getShader() : nullptr;
      if (!shader)
      {
         Con::errorf("Precipitation::initMaterials - could not find shader '%s'!", name);
         return;
      }
      out.shader = shader;
      out.consts = shader->allocConstBuffer();
      out.modelView = shader->getShaderConstHandle("$modelView");
      out.fadeStartEnd = shader->getShaderConstHandle("$fadeStartEnd");
      out.cameraPos = shader->getShaderConstHandle("$cameraPos");
      out.ambient = shader->getShaderConstHandle("$ambient");
   }

   /// Sets a constant the shader has.
   template <class T>
   void setConstant(GFXShaderConstBuffer* consts, GFXShaderConstHandle* handle, const T& value)
   {
      // Content shaders need not declare all four constants; those without a valid handle are
      // passed over.
      if (handle && handle->isValid())
         consts->set(handle, value);
   }
}

void Precipitation::initMaterials()
{
   // Released before the check below, so losing the datablock also drops its textures and shaders.
   mDropHandle = nullptr;
   mSplashHandle = nullptr;
   mDropShader = DrawShader();
   mSplashShader = DrawShader();
   if (!mPrecipData || !GFXDevice::get())
      return;
   loadTexture(mDropHandle, mPrecipData->dropTexture, "mDropHandle", 393);
   loadTexture(mSplashHandle, mPrecipData->splashTexture, "mSplashHandle", 415);
   findShader(mDropShader, mPrecipData->dropShader);
   findShader(mSplashShader, mPrecipData->splashShader);
}

ColorF Precipitation::shadingColor(SceneState* state) const
{
   ColorF shading(1.0f, 1.0f, 1.0f, 1.0f);
   if (useLighting)
      if (LightManager* lights = state ? state->getLightManager() : nullptr)
         if (LightInfo* sun = lights->getSpecialLight(0, true))
            shading = ColorF(sun->color.red, sun->color.green, sun->color.blue, 1.0f);
   // One channel above 0 is enough to apply all three, so a glow of (2, 0, 0) turns white into (2,
   // 0, 0), not (2, 1, 1). A glow of all zeros leaves the colour as it is, and alpha stays 1
   // throughout.
   if (glowIntensity.red > 0.0f || glowIntensity.green > 0.0f || glowIntensity.blue > 0.0f)
   {
      shading.red *= glowIntensity.red;
      shading.green *= glowIntensity.green;
      shading.blue *= glowIntensity.blue;
   }
   return shading;
}

// Writes into the constant buffers that drawQuads binds later, so it has to run before the quads
// are drawn. camPos must be in the same space as the drop positions.
void Precipitation::setShaderConstants(const MatrixF& modelViewProj, const Point3F& camPos, const ColorF& shading)
{
   for (DrawShader* s : {&mDropShader, &mSplashShader})
   {
      if (!s->shader)
         continue;
      setConstant(s->consts, s->modelView, modelViewProj);
      setConstant(s->consts, s->fadeStartEnd, Point2F(fadeDist, fadeDistEnd));
      setConstant(s->consts, s->cameraPos, camPos);
      setConstant(s->consts, s->ambient, Point3F(shading.red, shading.green, shading.blue));
   }
}

bool Precipitation::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   PROFILE_SCOPE(Precipitation_prepRenderImage);
   // Queues the object at most once for a run of calls with the same state and key. The pair is
   // remembered before the visibility tests, so a rejected call is not tested again either.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   if (mQuadCapacity == 0 || (state->isReflectPass() && !reflect) || !state->isObjectRendered(this))
      return false;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return false;
   ObjectRenderInst* ri = pass->allocInst<ObjectRenderInst>();
   // Nothing is drawn here: the render pass calls renderObject through this delegate.
   ri->renderDelegate.bind(this, &Precipitation::renderObject);
   ri->type = RenderPassManager::RIT_Foliage.getHashCaseInsensitive();
   pass->addInst(ri);
   return false;
}

void Precipitation::dropAxes(const PrecipDrop& drop, const Point3F& camPos, const Point3F& camVel, Point3F& right,
                             Point3F& up) const
{
   Point3F toCam = camPos - drop.renderPosition;
   const F32 dist = toCam.len();
   // A drop exactly at the camera has no direction to it, so straight up stands in and the
   // division by zero is avoided.
   toCam = dist > 0.0f ? toCam / dist : Point3F(0.0f, 0.0f, 1.0f);
   Point3F motion = Point3F(0.0f, 0.0f, 0.0f) / drop.mass;
   // The camera's own speed tilts the streaks, less so with distance. At distance 6 the factor is
   // 0.05, so a camera speed of 10 adds 0.5 against its motion; closer than 2 the factor stays at
   // 0.15.
   if (rotateWithCamVel)
      motion -= camVel * (0.3f / std::max(dist, 2.0f));
   motion.z -= drop.velocity;
   motion.normalizeSafe();
   // Right is perpendicular to both the fall and the line to the camera. For a drop falling along
   // -z with the camera towards -y, -motion is (0, 0, 1) and toCam is (0, -1, 0), giving right (1,
   // 0, 0) and up (0, 0, 1).
   right = unit(mCross(-motion, toCam));
   // Up lies halfway between the axis that faces the camera and the reverse of the motion, so a
   // drop seen along its path keeps some height.
   up = unit(mCross(toCam, right) * 0.5f - motion * 0.5f);
}

void Precipitation::drawQuads(const Point3F& camPos, const Point3F& camVel, const Point3F& billboardRight,
                              const Point3F& billboardUp)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || mQuadCapacity == 0 || mVertexBuffer.isNull() || mIndexBuffer.isNull())
      return;
   // Both state blocks are made on first use and kept. The second reuses the same description with
   // the sampler stages added, so the blend settings are common to both.
   if (!mBlendBlock)
   {
      GFXStateBlockDesc desc;
      // Blended quads are drawn unsorted; writing depth would let a near one hide those drawn
      // after it.
      desc.zWriteEnable = false;
      desc.alphaTestEnable = true;
      desc.alphaTestFunc = GFXCmpGreaterEqual;
      desc.alphaTestRef = 1;
      desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
      mBlendBlock = device->createStateBlock(desc);
      desc.samplersDefined = true;
      desc.samplers[0].textureColorOp = GFXTOPModulate;
      desc.samplers[0].colorArg1 = GFXTATexture;
      desc.samplers[0].colorArg2 = GFXTADiffuse;
      desc.samplers[0].alphaOp = GFXTOPSelectARG1;
      desc.samplers[0].alphaArg1 = GFXTATexture;
      desc.samplers[1].textureColorOp = GFXTOPDisable;
      desc.samplers[1].alphaOp = GFXTOPDisable;
      mFixedFunctionBlock = device->createStateBlock(desc);
   }
   device->setStateBlock(mBlendBlock);
   device->setPrimitiveBuffer(mIndexBuffer);
   device->setVertexBuffer(mVertexBuffer);
   const U32 vertexCount = 4 * mQuadCapacity;

   // Without the content's shader a pass draws fixed-function: the texture alone.
   auto usePass = [&](const DrawShader& pass, GFXTexHandle& texture) {
      device->setTexture(0, texture.getPointer());
      if (pass.shader)
      {
         device->setShader(pass.shader);
         device->setShaderConstBuffer(pass.consts);
      }
      else
      {
         device->useGenericShaders(2);
         device->setStateBlock(mFixedFunctionBlock);
      }
   };
   usePass(mDropShader, mDropHandle);
   const U32 dropFrames = U32(mDropCoords.size() / 4);
   {
      // The inner scope matters: its end draws the remaining drops while their texture and shader
      // are still bound, before usePass switches to the splashes.
      QuadBatcher batch(device, mVertexBuffer, vertexCount);
      for (const PrecipDrop& drop : mDrops)
      {
         if (!drop.valid || !drop.toRender)
            continue;
         Point3F right = billboardRight, up = billboardUp;
         if (!useTrueBillboards)
            dropAxes(drop, camPos, camVel, right, up);
         // The clamp keeps a frame index beyond the atlas inside the table: with 16 frames, index
         // 20 becomes 15 and reads entries 60 to 63.
         batch.quad(drop.renderPosition, right * dropSize, up * dropSize,
                    &mDropCoords[4 * std::min(drop.texCoordIndex, dropFrames - 1)]);
      }
   }

   usePass(mSplashShader, mSplashHandle);
   const U32 splashFrames = U32(mSplashCoords.size() / 4);
   QuadBatcher batch(device, mVertexBuffer, vertexCount);
   for (const PrecipDrop* drop : mSplashes)
      if (drop->toRender)
         batch.quad(drop->hitPos, billboardRight * splashSize, billboardUp * splashSize,
                    &mSplashCoords[4 * std::min(drop->texCoordIndex, splashFrames - 1)]);
}

void Precipitation::renderObject(ObjectRenderInst*, SceneState* state, BaseMatInstance* overrideMat)
{
   PROFILE_SCOPE(PrecipRender);
   GFXDevice* device = GFXDevice::get();
   if (overrideMat || !device || !state)
      return;
   GameConnection* connection = GameConnection::getConnectionToServer();
   auto* control = connection ? dynamic_cast<ShapeBase*>(connection->getControlObject()) : nullptr;
   if (!control)
      return;

   // Comes after the early returns, so each push is matched by the pop at the end.
   device->pushWorldMatrix();
   MatrixF world = device->getWorldMatrix();
   // With followCam the drop positions are already in world space; otherwise they are relative to
   // the object and need its transform and scale.
   if (!followCam)
   {
      MatrixF objToWorld = getRenderTransform();
      objToWorld.scale(getScale());
      world.mul(objToWorld);
   }
   device->setWorldMatrix(world);

   Point3F camPos = state->getCameraPosition();
   Point3F camVel = control->getVelocity();
   MatrixF camera = state->getCameraTransform();
   camera.inverse();
   Point3F right, up;
   // The inverted camera matrix holds the camera's axes as rows, row 0 being right and row 2 up.
   camera.getRow(0, &right);
   camera.getRow(2, &up);
   if (!followCam)
   {
      const MatrixF& toObject = getRenderWorldTransform();
      // The camera position is a point and takes the translation too; velocity and axes are
      // directions and are only rotated.
      toObject.mulP(camPos);
      toObject.mulV(camVel);
      toObject.mulV(right);
      toObject.mulV(up);
   }
   setShaderConstants(device->getProjectionMatrix() * world, camPos, shadingColor(state));
   drawQuads(camPos, camVel, unit(right), unit(up));
   device->popWorldMatrix();
}
