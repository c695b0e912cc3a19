// WaterObject: fields, the reflection switch, the ghost update, the object's life and its textures.
#include "environment/waterObject.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "environment/waterVertex.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "gfx/sim/cubemapData.h"
#include "math/mathTypes.h"
#include "materials/baseMatInstance.h"
#include "platform/platform.h"
#include "platform/platformString.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/postFx/postEffect.h"

#include <cstring>

// Holds the state of a body of water and carries it from server to client. Fields set by script or
// the editor land in members, dirty bits pick which of four groups packUpdate sends, and
// unpackUpdate reads them back in the same order. On the client, onAdd and later updates turn that
// state into resources: a state block, textures, a cubemap and a registered reflector. Updates
// that arrive before the object is added only store values, and onAdd then builds from them.
// Material instances are only dropped here, by onRemove, the destructor and an update with new
// material names.
IMPLEMENT_CO_NETOBJECT_V1(WaterObject);

// One switch shared by all water objects, since consoleInit binds this static's address to a
// script variable.
bool WaterObject::smWireframe = false;

// The layout is built once, on the first call, and lives until the program ends, so callers may
// keep the pointer. Elements follow one another in memory in the order added: 12 + 12 + 4 + 8 + 16
// = 52 bytes a vertex. A change here has to go together with the vertex struct and the shaders'
// inputs.
const GFXVertexLayout* GFXWaterVertex::getLayout()
{
   static GFXVertexLayout layout = [] {
      GFXVertexLayout made;
      made.addElement("POSITION", GFXDeclType_Float3);
      made.addElement("NORMAL", GFXDeclType_Float3);
      made.addElement("COLOR", GFXDeclType_Color);
      made.addElement("TEXCOORD", GFXDeclType_Float2, 0);
      // Same semantic as the line before, told apart by the index: set 0 has two floats, set 1 has
      // four.
      made.addElement("TEXCOORD", GFXDeclType_Float4, 1);
      return made;
   }();
   return &layout;
}

WaterObject::WaterObject() : mMatrixSet(new SceneMatrices)
{
   // Added to the bits the parent set, so searches by type mask find this object as water too.
   mTypeMask |= WaterObjectType;
   // Default names, indexed by MaterialType; an update with MaterialMask replaces all four on the
   // client.
   mSurfMatName[WaterMat] = "Water";
   mSurfMatName[UnderWaterMat] = "UnderWater";
   mSurfMatName[BasicWaterMat] = "WaterBasic";
   mSurfMatName[BasicUnderWaterMat] = "UnderWaterBasic";
}

// Repeats the cleanup of onRemove for an object destroyed without it. After onRemove the material
// pointers are already null, so deleting them again does nothing.
WaterObject::~WaterObject()
{
   mPlaneReflector.unregisterReflector();
   cleanupMaterials();
   // Released with dFree, so whatever fills this pointer must allocate it with dMalloc, not with
   // new.
   dFree(mConstArray);
}

// Binds script names to members by their offset. Plain fields are written straight into the
// member, with no code of this class run, so a change reaches clients only once its dirty bit is
// set, as inspectPostApply does.
void WaterObject::initPersistFields()
{
   addGroup("WaterObject");
   addField("density", TypeF32, Offset(mDensity, WaterObject),
            "Affects buoyancy of an object, thus affecting the Z velocity of a player (jumping, falling, etc.");
   addField("viscosity", TypeF32, Offset(mViscosity, WaterObject),
            "Affects drag force applied to an object submerged in this container.");
   addField("liquidType", TypeRealString, Offset(mLiquidType, WaterObject),
            "Liquid type of WaterBlock, such as water, ocean, lava Currently only Water is defined and used.");
   addField("baseColor", TypeColorI, Offset(mBaseColor, WaterObject), "Changes color of water fog.");
   addField("fresnelBias", TypeF32, Offset(mFresnelBias, WaterObject));
   addField("fresnelPower", TypeF32, Offset(mFresnelPower, WaterObject));
   // Each field up to endArray has MaxWaves elements, one for each layer, so script sets them by
   // index, 0 to 2.
   addArray("Waves (vertex undulation)", MaxWaves);
   addField("waveDir", TypePoint2F, Offset(mWaveDir, WaterObject), MaxWaves);
   addField("waveSpeed", TypeF32, Offset(mWaveSpeed, WaterObject), MaxWaves);
   addField("waveMagnitude", TypeF32, Offset(mWaveMagnitude, WaterObject), MaxWaves);
   endArray("Waves (vertex undulation)");
   addField("overallWaveMagnitude", TypeF32, Offset(mOverallWaveMagnitude, WaterObject));
   addField("rippleTex", TypeImageFilename, Offset(mRippleTexName, WaterObject));
   addArray("Ripples (texture animation)", MaxWaves);
   addField("rippleDir", TypePoint2F, Offset(mRippleDir, WaterObject), MaxWaves);
   addField("rippleSpeed", TypeF32, Offset(mRippleSpeed, WaterObject), MaxWaves);
   addField("rippleTexScale", TypePoint2F, Offset(mRippleTexScale, WaterObject), MaxWaves);
   addField("rippleMagnitude", TypeF32, Offset(mRippleMagnitude, WaterObject), MaxWaves);
   endArray("Ripples (texture animation)");
   addField("overallRippleMagnitude", TypeF32, Offset(mOverallRippleMagnitude, WaterObject));
   endGroup("WaterObject");

   addGroup("Reflect");
   addField("cubemap", TypeCubemapName, Offset(mCubemapName, WaterObject),
            "Cubemap used instead of reflection texture if fullReflect is off.");
   // The one field here with its own setter, because a change must also register or unregister the
   // reflector.
   addProtectedField("fullReflect", TypeBool, Offset(mFullReflect, WaterObject), &WaterObject::setFullReflect,
                     &defaultProtectedGetFn, 1, nullptr, "Enables dynamic reflection rendering.");
   addField("reflectPriority", TypeF32, Offset(mReflectorDesc.priority, WaterObject));
   addField("reflectMaxRateMs", TypeS32, Offset(mReflectorDesc.maxRateMs, WaterObject));
   addField("reflectDetailAdjust", TypeF32, Offset(mReflectorDesc.detailAdjust, WaterObject));
   addField("reflectNormalUp", TypeBool, Offset(mReflectNormalUp, WaterObject),
            "always use z up as the reflection normal");
   addField("useOcclusionQuery", TypeBool, Offset(mReflectorDesc.useOcclusionQuery, WaterObject),
            "turn off reflection rendering when occluded (delayed).");
   addField("reflectTexSize", TypeS32, Offset(mReflectorDesc.texSize, WaterObject),
            "The texture size used for reflections (square)");
   endGroup("Reflect");

   addGroup("Underwater Fogging");
   addField("waterFogDensity", TypeF32, Offset(mWaterFogDensity, WaterObject));
   addField("waterFogDensityOffset", TypeF32, Offset(mWaterFogDensityOffset, WaterObject));
   addField("wetDepth", TypeF32, Offset(mWetDepth, WaterObject));
   addField("wetDarkening", TypeF32, Offset(mWetDarkening, WaterObject));
   endGroup("Underwater Fogging");

   addGroup("Misc");
   addField("foamTex", TypeImageFilename, Offset(mFoamTexName, WaterObject),
            "Diffuse texture for foam in shallow water (advanced lighting only)");
   addField("foamScale", TypeF32, Offset(mFoamScale, WaterObject));
   addField("foamMaxDepth", TypeF32, Offset(mFoamMaxDepth, WaterObject));
   addField("foamColorModulate", TypePoint3F, Offset(mFoamColorModulate, WaterObject));
   endGroup("Misc");

   addGroup("Distortion");
   addField("distortStartDist", TypeF32, Offset(mDistortStartDist, WaterObject));
   addField("distortEndDist", TypeF32, Offset(mDistortEndDist, WaterObject));
   addField("distortFullDepth", TypeF32, Offset(mDistortFullDepth, WaterObject));
   endGroup("Distortion");

   addGroup("Basic Lighting");
   addField("clarity", TypeF32, Offset(mClarity, WaterObject), "Relative opacity or transparency of the water surface.");
   addField("underwaterColor", TypeColorI, Offset(mUnderwaterColor, WaterObject),
            "Changes the color shading of objects beneath the water surface.");
   endGroup("Basic Lighting");

   Parent::initPersistFields();
}

void WaterObject::consoleInit()
{
   Con::addVariable("WaterObject::wireframe", TypeBool, &smWireframe);
}

// Stores the value itself and returns false, which tells the field code not to write the member
// again.
bool WaterObject::setFullReflect(ConsoleObject* object, const char* data)
{
   auto* water = static_cast<WaterObject*>(object);
   // Takes the word "true" in any case or any nonzero number: "TRUE" and "1" give true, while "0",
   // "false" and an empty string parse to 0 and give false.
   water->mFullReflect = dStricmp(data, "true") == 0 || dAtof(data) != 0.0f;
   water->applyReflectorState();
   return false;
}

// Brings the reflector in line with mFullReflect. It may be called at any time: on a server object
// or before the object is added it does nothing, which is why onAdd calls it again.
void WaterObject::applyReflectorState()
{
   if (!isClientObject() || !isProperlyAdded())
      return;
   // Testing isEnabled first makes a repeated call harmless: setting true over true does not
   // register a second time.
   if (mFullReflect && !mPlaneReflector.isEnabled())
      mPlaneReflector.registerReflector(this, &mReflectorDesc);
   else if (!mFullReflect && mPlaneReflector.isEnabled())
      mPlaneReflector.unregisterReflector();
}

void WaterObject::inspectPostApply()
{
   Parent::inspectPostApply();
   // The editor does not say which field changed, so every group that has fields is sent again.
   // The material names are not fields, so MaterialMask stays out.
   setMaskBits(UpdateMask | WaveMask | TextureMask);
}

//-----------------------------------------------------------------------------
// Ghost update

namespace
{
   // Sends the channels one by one as red, green, blue, alpha; readColor must keep the same order.
   void writeColor(BitStream* stream, const ColorI& c)
   {
      stream->write(c.red);
      stream->write(c.green);
      stream->write(c.blue);
      stream->write(c.alpha);
   }

   void readColor(BitStream* stream, ColorI& c)
   {
      stream->read(&c.red);
      stream->read(&c.green);
      stream->read(&c.blue);
      stream->read(&c.alpha);
   }
}

// Writes four optional groups, each led by a flag. writeFlag returns the bit it wrote, so a clean
// group costs one bit. The stream has no names or sizes, so any value added, removed or moved here
// needs the same change in unpackUpdate, or everything after it is misread.
U32 WaterObject::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);

   if (stream->writeFlag(mask & UpdateMask))
   {
      stream->write(mDensity);
      stream->write(mViscosity);
      stream->write(mLiquidType);
      // The reflector settings travel only with reflection on; with it off, the client keeps the
      // values it had.
      if (stream->writeFlag(mFullReflect))
      {
         stream->write(mReflectorDesc.priority);
         stream->writeInt(mReflectorDesc.maxRateMs, 32);
         stream->write(mReflectorDesc.detailAdjust);
         stream->writeFlag(mReflectNormalUp);
         stream->writeFlag(mReflectorDesc.useOcclusionQuery);
         stream->writeInt(mReflectorDesc.texSize, 32);
      }
      // Twelve floats, copied into a list; unpackUpdate walks a list of pointers to the same
      // members in the same order.
      for (F32 value : {mWaterFogDensity, mWaterFogDensityOffset, mWetDepth, mWetDarkening, mDistortStartDist,
                        mDistortEndDist, mDistortFullDepth, mFoamScale, mFoamMaxDepth, mFoamColorModulate.x,
                        mFoamColorModulate.y, mFoamColorModulate.z})
         stream->write(value);
      writeColor(stream, mBaseColor);
      stream->write(mFresnelBias);
      stream->write(mFresnelPower);
      stream->write(mClarity);
      writeColor(stream, mUnderwaterColor);
      stream->write(mOverallRippleMagnitude);
      stream->write(mOverallWaveMagnitude);
   }

   if (stream->writeFlag(mask & WaveMask))
   {
      // Ten floats for each layer, so the group is 30 floats or 120 bytes; one changed wave value
      // resends all three layers.
      for (U32 i = 0; i < MaxWaves; ++i)
      {
         for (F32 value : {mRippleSpeed[i], mRippleDir[i].x, mRippleDir[i].y, mRippleTexScale[i].x,
                           mRippleTexScale[i].y, mRippleMagnitude[i], mWaveSpeed[i], mWaveDir[i].x, mWaveDir[i].y,
                           mWaveMagnitude[i]})
            stream->write(value);
      }
   }

   if (stream->writeFlag(mask & MaterialMask))
      for (const String& name : mSurfMatName)
         stream->write(name);

   if (stream->writeFlag(mask & TextureMask))
   {
      stream->write(mRippleTexName);
      stream->write(mFoamTexName);
      stream->write(mCubemapName);
   }
   // Returns the parent's bits alone: the groups above are written in full whenever asked for, so
   // none is held over for a later update.
   return retMask;
}

// Mirror of packUpdate. It also runs for the first update, before onAdd, so the steps that build
// or drop resources check that the object has been added.
void WaterObject::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);

   if (stream->readFlag())
   {
      stream->read(&mDensity);
      stream->read(&mViscosity);
      stream->read(mLiquidType);
      mFullReflect = stream->readFlag();
      if (mFullReflect)
      {
         stream->read(&mReflectorDesc.priority);
         mReflectorDesc.maxRateMs = stream->readInt(32);
         stream->read(&mReflectorDesc.detailAdjust);
         mReflectNormalUp = stream->readFlag();
         mReflectorDesc.useOcclusionQuery = stream->readFlag();
         mReflectorDesc.texSize = stream->readInt(32);
         // A server's size of 0 or beyond the limit must not size a texture.
         mReflectorDesc.validateTexSize();
      }
      // Comes after the descriptor is read, so a reflector registered here starts with the new
      // settings rather than the old ones.
      applyReflectorState();
      for (F32* value : {&mWaterFogDensity, &mWaterFogDensityOffset, &mWetDepth, &mWetDarkening, &mDistortStartDist,
                         &mDistortEndDist, &mDistortFullDepth, &mFoamScale, &mFoamMaxDepth, &mFoamColorModulate.x,
                         &mFoamColorModulate.y, &mFoamColorModulate.z})
         stream->read(value);
      readColor(stream, mBaseColor);
      stream->read(&mFresnelBias);
      stream->read(&mFresnelPower);
      stream->read(&mClarity);
      readColor(stream, mUnderwaterColor);
      stream->read(&mOverallRippleMagnitude);
      stream->read(&mOverallWaveMagnitude);
   }

   if (stream->readFlag())
   {
      for (U32 i = 0; i < MaxWaves; ++i)
      {
         for (F32* value : {&mRippleSpeed[i], &mRippleDir[i].x, &mRippleDir[i].y, &mRippleTexScale[i].x,
                            &mRippleTexScale[i].y, &mRippleMagnitude[i], &mWaveSpeed[i], &mWaveDir[i].x,
                            &mWaveDir[i].y, &mWaveMagnitude[i]})
            stream->read(value);
      }
   }

   if (stream->readFlag())
   {
      for (String& name : mSurfMatName)
         stream->read(name);
      // Instances made from the old names must go, or drawing would carry on with them.
      if (isProperlyAdded())
         cleanupMaterials();
   }

   if (stream->readFlag())
   {
      stream->read(mRippleTexName);
      stream->read(mFoamTexName);
      stream->read(mCubemapName);
      // Before the object is added the names are only stored; onAdd loads them.
      if (isProperlyAdded())
         initTextures();
   }
}

//-----------------------------------------------------------------------------
// Life

bool WaterObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isClientObject())
   {
      // Without a graphics device the object is still added, just with no state block.
      if (GFXDevice* device = GFX)
      {
         GFXStateBlockDesc desc;
         desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
         // No depth test and no depth writes, so what is drawn with this block covers the picture
         // whatever its depth and leaves the depth buffer as it was.
         desc.setZReadWrite(false, false);
         desc.setCullMode(GFXCullNone);
         mUnderwaterSB = device->createStateBlock(desc);
      }
      initTextures();
      applyReflectorState();
   }
   return true;
}

// The reflector was registered with a pointer to this object, so it is taken out before the
// parent's removal runs.
void WaterObject::onRemove()
{
   if (isClientObject())
   {
      mPlaneReflector.unregisterReflector();
      cleanupMaterials();
   }
   Parent::onRemove();
}

void WaterObject::cleanupMaterials()
{
   for (U32 i = 0; i < NumMatTypes; ++i)
   {
      delete mMatInstances[i];
      mMatInstances[i] = nullptr;
      // The handles belong to the instance just deleted, so they are cleared with it and cannot be
      // used with the next one.
      mMatParamHandles[i].clear();
   }
}

// Can be called again after the names change: each texture and the cubemap are reset before they
// are looked up.
void WaterObject::initTextures()
{
   if (!GFX)
      return;
   auto load = [](GFXTexHandle& tex, const String& name, const char* desc) {
      // Dropping the old texture first makes the null test below mean that this load failed.
      // Otherwise a bad new name would quietly keep the old picture.
      tex = GFXTexHandle();
      if (!name.isEmpty())
         tex.set(name, &GFXDefaultStaticDiffuseProfile, desc);
      // Reached for an empty name as well as for a failed load, so a missing ripple or foam
      // texture shows up as the warning texture.
      if (tex.isNull())
         tex.set("core/art/warnmat", &GFXDefaultStaticDiffuseProfile, desc);
   };
   load(mRippleTex, mRippleTexName, "WaterObject::mRippleTex");
   load(mFoamTex, mFoamTexName, "WaterObject::mFoamTex");

   mCubemap = nullptr;
   if (!mCubemapName.isEmpty())
   {
      // The cast gives null when no object has the name or when the object is not a CubemapData,
      // and the water then has no cubemap. The pointer is only borrowed; this class does not
      // delete it.
      mCubemap = dynamic_cast<CubemapData*>(Sim::findObject(mCubemapName.utf8()));
      if (mCubemap)
         mCubemap->createMap();
   }
}
