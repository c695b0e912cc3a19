// BasicClouds: fields and ghost update, textures, the dome buffers and the shader-driven drawing.
#include "environment/basicClouds.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "environment/cloudDome.h"
#include "environment/environmentRender.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "math/mathTypes.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

// Draws textured, moving cloud layers on domes centred on the camera. Server and client objects
// both join the scene, but only the client one goes on to load textures, build buffers and fetch
// the shader. An edit marks the object for update, packUpdate sends the layers, and unpackUpdate
// stores them and rebuilds buffers and textures if the object is already added. For drawing,
// prepRenderImage submits one instance whose delegate, renderObject, draws the enabled layers in
// turn. The layers share one index buffer and have a vertex buffer each.
IMPLEMENT_CO_NETOBJECT_V1(BasicClouds);

namespace
{
   // Built on first use and kept for the life of the program, because the vertex buffers are
   // handed its address. The elements must match Vertex, whose size is given as the stride.
   const GFXVertexLayout& domeLayout()
   {
      static GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.initPT();
         return made;
      }();
      return layout;
   }
   constexpr const char* WarnTexture = "core/art/warnmat";
}

BasicClouds::BasicClouds()
{
   mTypeMask |= EnvironmentObjectType;
   mNetFlags |= Ghostable | ScopeAlways;
}

void BasicClouds::initPersistFields()
{
   addGroup("BasicClouds");
   addArray("Layers", LayerCount);
   addField("layerEnabled", TypeBool, Offset(layerEnabled, BasicClouds), LayerCount);
   addField("texture", TypeImageFilename, Offset(texture, BasicClouds), LayerCount);
   addField("texScale", TypeF32, Offset(texScale, BasicClouds), LayerCount);
   addField("texDirection", TypePoint2F, Offset(texDirection, BasicClouds), LayerCount);
   addField("texSpeed", TypeF32, Offset(texSpeed, BasicClouds), LayerCount);
   addField("texOffset", TypePoint2F, Offset(texOffset, BasicClouds), LayerCount);
   addField("height", TypeF32, Offset(height, BasicClouds), LayerCount);
   endArray("Layers");
   endGroup("BasicClouds");
   Parent::initPersistFields();
}

bool BasicClouds::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The bounds come first because the world box is worked out from them, and both should be in
   // place before the object enters the scene.
   setGlobalBounds();
   resetWorldBox();
   addToScene();
   if (!isClientObject())
      return true;

   // Fields unpacked before this point were only stored, so the first textures and buffers are
   // made here from those values.
   loadTextures();
   buildBuffers();
   shader = CloudDome::findShader("BasicClouds", "BasicCloudsShader");
   if (!shader)
      return false;
   shaderConsts = shader->allocConstBuffer();
   modelViewSC = shader->getShaderConstHandle("$modelView");
   accumTimeSC = shader->getShaderConstHandle("$accumTime");
   texScaleSC = shader->getShaderConstHandle("$texScale");
   texDirectionSC = shader->getShaderConstHandle("$texDirection");
   texOffsetSC = shader->getShaderConstHandle("$texOffset");

   if (GFXDevice* device = GFX)
      stateBlock = device->createStateBlock(EnvironmentRender::cloudStateDesc());
   return true;
}

void BasicClouds::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

void BasicClouds::inspectPostApply()
{
   reapplyTransform();
   // Has the edited fields sent to the clients' ghosts with the next update.
   setMaskBits(BasicCloudsMask);
}

// Writes every layer whatever the mask says and puts no flag in front, so unpackUpdate must read
// the same fields in the same order and types. A field added to one needs adding to the other, or
// everything read after it is shifted.
U32 BasicClouds::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   for (U32 i = 0; i < LayerCount; ++i)
   {
      stream->writeFlag(layerEnabled[i]);
      stream->write(texture[i]);
      stream->write(texScale[i]);
      stream->write(texDirection[i].x);
      stream->write(texDirection[i].y);
      stream->write(texSpeed[i]);
      stream->write(texOffset[i].x);
      stream->write(texOffset[i].y);
      stream->write(height[i]);
   }
   return retMask;
}

void BasicClouds::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   for (U32 i = 0; i < LayerCount; ++i)
   {
      layerEnabled[i] = stream->readFlag();
      String name;
      // A name that fails to read leaves the previous texture name in place.
      if (stream->read(name))
         texture[i] = name;
      stream->read(&texScale[i]);
      stream->read(&texDirection[i].x);
      stream->read(&texDirection[i].y);
      stream->read(&texSpeed[i]);
      stream->read(&texOffset[i].x);
      stream->read(&texOffset[i].y);
      stream->read(&height[i]);
   }
   // Before onAdd has finished there is nothing to refresh, as onAdd builds these itself. The
   // shader and state block do not depend on the fields and are left alone.
   if (isProperlyAdded())
   {
      buildBuffers();
      loadTextures();
   }
}

void BasicClouds::loadTextures()
{
   for (U32 i = 0; i < LayerCount; ++i)
   {
      if (!layerEnabled[i])
      {
         textures[i] = nullptr;
         continue;
      }
      // Clearing first matters for a layer whose name was emptied: the old texture would otherwise
      // pass the null test below and stay in use instead of the warning texture.
      textures[i] = nullptr;
      if (!texture[i].isEmpty())
         textures[i].set(texture[i], &GFXDefaultStaticDiffuseProfile, "BasicClouds");
      if (textures[i].isNull())
         textures[i].set(WarnTexture, &GFXDefaultStaticDiffuseProfile, "BasicClouds");
   }
}

// Disabled layers get their vertices too. The grid has the same shape for each layer and only the
// height differs, so a single index buffer serves them all.
void BasicClouds::buildBuffers()
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   CloudDome::buildIndices(device, primBuffer);
   for (U32 i = 0; i < LayerCount; ++i)
   {
      vertexBuffers[i].set(device, CloudDome::VertCount, &domeLayout(), sizeof(Vertex), GFXBufferTypeStatic);
      Vertex* out =
         vertexBuffers[i].isNull() ? nullptr : static_cast<Vertex*>(vertexBuffers[i]->lock(0, CloudDome::VertCount));
      // A layer whose buffer cannot be created or locked is skipped, and the others are still
      // filled.
      if (!out)
         continue;
      // Vertex (k, r) lands at r * VertsPerSide + k, the numbering the shared indices have to
      // follow. The loops write VertsPerSide squared vertices, so VertCount must not be smaller.
      for (U32 r = 0; r < CloudDome::VertsPerSide; ++r)
         for (U32 k = 0; k < CloudDome::VertsPerSide; ++k)
            *out++ = Vertex{CloudDome::point(k, r, height[i]), CloudDome::texCoord(k, r)};
      vertexBuffers[i]->unlock();
   }
}

bool BasicClouds::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   PROFILE_SCOPE(BasicClouds_prepRenderImage);
   bool anyEnabled = false;
   for (bool enabled : layerEnabled)
      anyEnabled |= enabled;
   // A repeated call with the same state and key submits nothing, which keeps the clouds from
   // being drawn twice for one pass.
   if (!anyEnabled || (mLastState == state && mLastStateKey == stateKey))
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   EnvironmentRender::submitSkyInstance(this, state, 0, ObjectRenderDelegate(this, &BasicClouds::renderObject));
   return false;
}

void BasicClouds::renderObject(ObjectRenderInst*, SceneState* state, BaseMatInstance*)
{
   GFXDevice* device = GFX;
   if (!device || !state || !shader || !shaderConsts)
      return;
   const EnvironmentRender::SavedMatrices saved(device);
   EnvironmentRender::centreOnCamera(device, state);

   device->setShader(shader);
   device->setShaderConstBuffer(shaderConsts);
   device->setStateBlock(stateBlock);

   // Read after centreOnCamera so that the shader gets the camera-centred matrix.
   shaderConsts->set(modelViewSC, EnvironmentRender::modelView(device), GFXSCT_Float4x4);
   // Milliseconds become seconds: a sim time of 2500 gives 2.5. It is set once, as all layers run
   // on the same clock.
   shaderConsts->set(accumTimeSC, F32(Sim::getCurrentTime()) / 1000.0f);
   device->setPrimitiveBuffer(primBuffer);

   // Layers are drawn in index order, so a higher index comes on top of a lower one. The constants
   // are shared and must be set again before each draw.
   for (U32 i = 0; i < LayerCount; ++i)
   {
      if (!layerEnabled[i])
         continue;
      shaderConsts->set(texScaleSC, texScale[i]);
      // Speed has no constant of its own and travels as the length of the direction: (1, 0) at
      // speed 0.05 is sent as (0.05, 0), and speed 0 sends a zero vector.
      shaderConsts->set(texDirectionSC, texDirection[i] * texSpeed[i]);
      shaderConsts->set(texOffsetSC, texOffset[i]);
      device->setTexture(0, textures[i]);
      device->setVertexBuffer(vertexBuffers[i]);
      device->drawIndexedPrimitive(GFXTriangleList, 0, 0, CloudDome::VertCount, 0, CloudDome::TriangleCount);
   }
}
