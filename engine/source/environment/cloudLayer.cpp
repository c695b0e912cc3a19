// CloudLayer: fields and ghost update with its reload rules, the texture, the lit dome and its drawing.
#include "environment/cloudLayer.h"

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
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mPoint4.h"
#include "math/mathTypes.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

// Keeps the settings of a cloud dome, ghosts them from server to client, and there turns them into
// a texture, a mesh and shader constants. packUpdate and unpackUpdate carry the fields in one
// fixed order, and unpackUpdate then reloads only what a change has made stale. The first load
// happens in onAdd, on the client side. For drawing, prepRenderImage moves the texture offsets on
// and submits an instance whose delegate, renderObject, sets the constants and draws. Height is
// baked into the vertices, while scales, colour and coverage are read afresh at each draw.
IMPLEMENT_CO_NETOBJECT_V1(CloudLayer);

namespace
{
   const GFXVertexLayout& domeLayout()
   {
      // Built once, on the first call. The elements must keep the order and sizes of
      // CloudLayer::Vertex, since buildBuffers fills the buffer through that struct.
      static GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.addElement("POSITION", GFXDeclType_Float3);
         made.addElement("NORMAL", GFXDeclType_Float3);
         made.addElement("BINORMAL", GFXDeclType_Float3);
         made.addElement("TANGENT", GFXDeclType_Float3);
         made.addElement("TEXCOORD", GFXDeclType_Float2);
         return made;
      }();
      return layout;
   }
   constexpr const char* WarnTexture = "core/art/warnmat";

   U8 toByte(F32 channel)
   {
      // Adding a half rounds to the nearest byte: 0.5 becomes 128.0 and is sent as 128. Channels
      // outside 0 to 1 are held at 0 or 255, so they do not wrap.
      const F32 scaled = channel * 255.0f + 0.5f;
      return scaled <= 0.0f ? U8(0) : (scaled >= 255.0f ? U8(255) : U8(scaled));
   }
}

CloudLayer::CloudLayer()
{
   mTypeMask |= EnvironmentObjectType;
   mNetFlags |= Ghostable | ScopeAlways;
}

void CloudLayer::initPersistFields()
{
   addGroup("CloudLayer");
   addField("texture", TypeImageFilename, Offset(texture, CloudLayer));
   addArray("Textures", TexCount);
   addField("texScale", TypeF32, Offset(texScale, CloudLayer), TexCount);
   addField("texDirection", TypePoint2F, Offset(texDirection, CloudLayer), TexCount);
   addField("texSpeed", TypeF32, Offset(texSpeed, CloudLayer), TexCount);
   endArray("Textures");
   addField("baseColor", TypeColorF, Offset(baseColor, CloudLayer));
   addField("coverage", TypeF32, Offset(coverage, CloudLayer));
   addField("windSpeed", TypeF32, Offset(windSpeed, CloudLayer));
   addField("height", TypeF32, Offset(height, CloudLayer));
   endGroup("CloudLayer");
   Parent::initPersistFields();
}

bool CloudLayer::onAdd()
{
   if (!Parent::onAdd())
      return false;
   setGlobalBounds();
   resetWorldBox();
   addToScene();
   // The server object only holds and sends the fields; everything below needs the graphics device
   // or the shader.
   if (!isClientObject())
      return true;

   loadTexture();
   buildBuffers();
   shader = CloudDome::findShader("CloudLayer", "CloudLayerShader");
   // Without its shader the client object refuses to be added, so the constant handles below are
   // fetched from a shader that exists.
   if (!shader)
      return false;
   shaderConsts = shader->allocConstBuffer();
   modelViewSC = shader->getShaderConstHandle("$modelView");
   eyePosWorldSC = shader->getShaderConstHandle("$eyePosWorld");
   sunVecSC = shader->getShaderConstHandle("$sunVec");
   texOffsetSC[0] = shader->getShaderConstHandle("$texOffset0");
   texOffsetSC[1] = shader->getShaderConstHandle("$texOffset1");
   texOffsetSC[2] = shader->getShaderConstHandle("$texOffset2");
   texScaleSC = shader->getShaderConstHandle("$texScale");
   ambientColorSC = shader->getShaderConstHandle("$ambientColor");
   sunColorSC = shader->getShaderConstHandle("$sunColor");
   coverageSC = shader->getShaderConstHandle("$cloudCoverage");
   baseColorSC = shader->getShaderConstHandle("$cloudBaseColor");

   if (GFXDevice* device = GFX)
      stateBlock = device->createStateBlock(EnvironmentRender::cloudStateDesc());
   return true;
}

void CloudLayer::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

void CloudLayer::inspectPostApply()
{
   reapplyTransform();
   // Marks the object changed, so that edits made in the inspector reach the ghosts.
   setMaskBits(CloudLayerMask);
}

U32 CloudLayer::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The fields go out whatever the mask holds, with no flags between them, so unpackUpdate must
   // read exactly the same types in the same order.
   stream->write(texture);
   for (U32 i = 0; i < TexCount; ++i)
   {
      stream->write(texScale[i]);
      stream->write(texSpeed[i]);
      stream->write(texDirection[i].x);
      stream->write(texDirection[i].y);
   }
   stream->write(toByte(baseColor.red));
   stream->write(toByte(baseColor.green));
   stream->write(toByte(baseColor.blue));
   stream->write(toByte(baseColor.alpha));
   stream->write(coverage);
   stream->write(windSpeed);
   stream->write(height);
   return retMask;
}

void CloudLayer::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // Texture, coverage and height are remembered before the read, because the reloads at the end
   // depend on whether they changed.
   const String oldTexture = texture;
   const F32 oldCoverage = coverage;
   const F32 oldHeight = height;

   String name;
   if (stream->read(name))
      texture = name;
   for (U32 i = 0; i < TexCount; ++i)
   {
      stream->read(&texScale[i]);
      stream->read(&texSpeed[i]);
      stream->read(&texDirection[i].x);
      stream->read(&texDirection[i].y);
   }
   // Starts from the current colour, so a channel that a read leaves untouched keeps its value, to
   // byte precision.
   U8 channels[4] = {toByte(baseColor.red), toByte(baseColor.green), toByte(baseColor.blue), toByte(baseColor.alpha)};
   for (U8& channel : channels)
      stream->read(&channel);
   baseColor.set(channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f);
   stream->read(&coverage);
   stream->read(&windSpeed);
   stream->read(&height);

   // Before the object is added the values are only stored; onAdd then loads the texture and
   // builds the buffers from them.
   if (!isProperlyAdded())
      return;
   // The texture goes whenever the coverage is not above 0, so it comes back whenever that changes.
   if (!texture.equal(oldTexture) || (oldCoverage <= 0.0f) != (coverage <= 0.0f))
      loadTexture();
   // The height is multiplied into each vertex, so a new one needs a new mesh. The other numbers
   // reach the shader as constants and need no rebuild.
   if (height != oldHeight)
      buildBuffers();
}

void CloudLayer::loadTexture()
{
   // Dropping the old texture first means that zero or negative coverage leaves none held.
   cloudTexture = nullptr;
   if (!(coverage > 0.0f))
      return;
   if (!texture.isEmpty())
      cloudTexture.set(texture, &GFXDefaultStaticDiffuseProfile, "CloudLayer");
   // Reached both for an empty name and for a texture that failed to load.
   if (cloudTexture.isNull())
      cloudTexture.set(WarnTexture, &GFXDefaultStaticDiffuseProfile, "CloudLayer");
}

void CloudLayer::buildBuffers()
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   vertexBuffer.set(device, CloudDome::VertCount, &domeLayout(), sizeof(Vertex), GFXBufferTypeStatic);
   Vertex* out = vertexBuffer.isNull() ? nullptr : static_cast<Vertex*>(vertexBuffer->lock(0, CloudDome::VertCount));
   if (out)
   {
      // Takes its vector by value, so the caller's difference is left as it was and a normalized
      // copy comes back.
      auto unit = [](Point3F v) {
         v.normalizeSafe();
         return v;
      };
      for (U32 r = 0; r < CloudDome::VertsPerSide; ++r)
         for (U32 k = 0; k < CloudDome::VertsPerSide; ++k)
         {
            const Point3F p = CloudDome::point(k, r, height);
            // The tangent runs to the next column and the binormal to the next row. At the last
            // column k + 1 is 50, where the grid formula simply carries on to about 1.04, so the
            // rim needs no special case.
            const Point3F tangent = unit(CloudDome::point(k + 1, r, height) - p);
            const Point3F binormal = unit(CloudDome::point(k, r + 1, height) - p);
            Point3F normal;
            // The order of the operands matters: with the tangent along +x and the binormal along
            // +y, binormal cross tangent points down, towards a camera under the dome.
            mCross(binormal, tangent, &normal);
            *out++ = Vertex{p, unit(normal), binormal, tangent, CloudDome::texCoord(k, r)};
         }
      vertexBuffer->unlock();
   }
   CloudDome::buildIndices(device, primBuffer);
}

void CloudLayer::advanceScroll(U32 now)
{
   // The subtraction is done in U32, so the step stays right when the millisecond counter wraps
   // past its top. A step of 1000 ms at speed 0.005 and wind 1 moves an offset by 0.005 along a
   // unit direction.
   const F32 dt = F32(U32(now - lastTime)) / 1000.0f;
   lastTime = now;
   for (U32 i = 0; i < TexCount; ++i)
      texOffsets[i] += texDirection[i] * (texSpeed[i] * dt * windSpeed);
}

bool CloudLayer::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   PROFILE_SCOPE(CloudLayer_prepRenderImage);
   // A repeated call with the same state and key would submit the dome twice. The negated test
   // also turns away a coverage that is not a number.
   if (!(coverage > 0.0f) || (mLastState == state && mLastStateKey == stateKey))
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   // Only the diffuse pass moves the clouds; other passes draw with the offsets the last diffuse
   // pass left.
   if (state->isDiffusePass())
      advanceScroll(Sim::getCurrentTime());
   EnvironmentRender::submitSkyInstance(this, state, 0, ObjectRenderDelegate(this, &CloudLayer::renderObject));
   return false;
}

void CloudLayer::renderObject(ObjectRenderInst*, SceneState* state, BaseMatInstance*)
{
   GFXDevice* device = GFX;
   if (!device || !state || !shader || !shaderConsts)
      return;
   const EnvironmentRender::SavedMatrices saved(device);
   EnvironmentRender::centreOnCamera(device, state);

   device->setShader(shader);
   device->setShaderConstBuffer(shaderConsts);
   device->setStateBlock(stateBlock);

   shaderConsts->set(modelViewSC, EnvironmentRender::modelView(device), GFXSCT_Float4x4);

   // The scene state's own light manager comes first, with the client scene graph's as the
   // fallback.
   LightManager* lights = state->getLightManager();
   if (!lights && gClientSceneGraph)
      lights = gClientSceneGraph->getLightManager();
   // With no sun, these three constants are not written and the buffer keeps what it held.
   if (LightInfo* sun = lights ? lights->getSpecialLight(0) : nullptr)
   {
      shaderConsts->set(ambientColorSC, Point3F(sun->ambient.red, sun->ambient.green, sun->ambient.blue));
      shaderConsts->set(sunColorSC, Point3F(sun->color.red, sun->color.green, sun->color.blue));
      // Column 1 is the y axis of the sun's transform.
      shaderConsts->set(sunVecSC, sun->transform.getColumn3F(1));
   }
   for (U32 i = 0; i < TexCount; ++i)
      shaderConsts->set(texOffsetSC[i], texOffsets[i]);
   // The three scales share one constant, while each offset has a constant of its own.
   shaderConsts->set(texScaleSC, Point3F(texScale[0], texScale[1], texScale[2]));
   shaderConsts->set(baseColorSC, Point3F(baseColor.red, baseColor.green, baseColor.blue));
   shaderConsts->set(coverageSC, coverage);

   device->setTexture(0, cloudTexture);
   device->setVertexBuffer(vertexBuffer);
   device->setPrimitiveBuffer(primBuffer);
   device->drawIndexedPrimitive(GFXTriangleList, 0, 0, CloudDome::VertCount, 0, CloudDome::TriangleCount);
}
