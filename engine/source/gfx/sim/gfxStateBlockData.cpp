// The script sampler-state and state-block objects: their fields and the gathering of samplers.
#include "gfx/sim/gfxStateBlockData.h"

#include "console/consoleTypes.h"
#include "gfx/gfxConsoleEnums.h"

IMPLEMENT_CONOBJECT(GFXSamplerStateData);
IMPLEMENT_CONOBJECT(GFXStateBlockData);

void GFXSamplerStateData::initPersistFields()
{
   Parent::initPersistFields();

   // Enum fields pass a table that links the script names to values, so the table must belong to
   // the same enum as the member.
   addField("textureTransform", TypeEnum, Offset(mState.textureTransform, GFXSamplerStateData), 1,
            &GFXTextureTransformFlagsTable);
   addField("addressModeU", TypeEnum, Offset(mState.addressModeU, GFXSamplerStateData), 1, &GFXTextureAddressTable);
   addField("addressModeV", TypeEnum, Offset(mState.addressModeV, GFXSamplerStateData), 1, &GFXTextureAddressTable);
   addField("addressModeW", TypeEnum, Offset(mState.addressModeW, GFXSamplerStateData), 1, &GFXTextureAddressTable);
   addField("magFilter", TypeEnum, Offset(mState.magFilter, GFXSamplerStateData), 1, &GFXTextureFilterTable);
   addField("minFilter", TypeEnum, Offset(mState.minFilter, GFXSamplerStateData), 1, &GFXTextureFilterTable);
   addField("mipFilter", TypeEnum, Offset(mState.mipFilter, GFXSamplerStateData), 1, &GFXTextureFilterTable);
   addField("maxAnisotropy", TypeS32, Offset(mState.maxAnisotropy, GFXSamplerStateData));
   addField("mipLODBias", TypeF32, Offset(mState.mipLODBias, GFXSamplerStateData));
   addField("textureColorOp", TypeEnum, Offset(mState.textureColorOp, GFXSamplerStateData), 1, &GFXTextureOpTable);
   // The colour and alpha arguments use the modified type and table together; resultArg below
   // takes the plain pair.
   addField("colorArg1", TypeModifiedEnum, Offset(mState.colorArg1, GFXSamplerStateData), 1,
            &GFXTextureArgumentModifiedTable);
   addField("colorArg2", TypeModifiedEnum, Offset(mState.colorArg2, GFXSamplerStateData), 1,
            &GFXTextureArgumentModifiedTable);
   addField("colorArg3", TypeModifiedEnum, Offset(mState.colorArg3, GFXSamplerStateData), 1,
            &GFXTextureArgumentModifiedTable);
   addField("alphaOp", TypeEnum, Offset(mState.alphaOp, GFXSamplerStateData), 1, &GFXTextureOpTable);
   addField("alphaArg1", TypeModifiedEnum, Offset(mState.alphaArg1, GFXSamplerStateData), 1,
            &GFXTextureArgumentModifiedTable);
   addField("alphaArg2", TypeModifiedEnum, Offset(mState.alphaArg2, GFXSamplerStateData), 1,
            &GFXTextureArgumentModifiedTable);
   addField("alphaArg3", TypeModifiedEnum, Offset(mState.alphaArg3, GFXSamplerStateData), 1,
            &GFXTextureArgumentModifiedTable);
   addField("resultArg", TypeEnum, Offset(mState.resultArg, GFXSamplerStateData), 1, &GFXTextureArgumentTable);
}

GFXStateBlockData::GFXStateBlockData()
{
   // The array has no initialiser of its own. onAdd casts each entry and onDeleteNotify compares
   // each one, so stray pointers here would be read before script assigns anything.
   for (SimObject*& sampler : mSamplerStates)
      sampler = nullptr;
}

void GFXStateBlockData::initPersistFields()
{
   typedef GFXStateBlockData T;
   // The Defined flags are ordinary fields. Nothing in this class sets blendDefined when script
   // sets blendEnable, so a script that wants the flag must give both; the same holds for the
   // groups below.
   addField("blendDefined", TypeBool, Offset(mState.blendDefined, T));
   addField("blendEnable", TypeBool, Offset(mState.blendEnable, T));
   addField("blendSrc", TypeEnum, Offset(mState.blendSrc, T), 1, &GFXBlendTable);
   addField("blendDest", TypeEnum, Offset(mState.blendDest, T), 1, &GFXBlendTable);
   addField("blendOp", TypeEnum, Offset(mState.blendOp, T), 1, &GFXBlendOpTable);

   addField("separateAlphaBlendDefined", TypeBool, Offset(mState.separateAlphaBlendDefined, T));
   addField("separateAlphaBlendEnable", TypeBool, Offset(mState.separateAlphaBlendEnable, T));
   addField("separateAlphaBlendSrc", TypeEnum, Offset(mState.separateAlphaBlendSrc, T), 1, &GFXBlendTable);
   addField("separateAlphaBlendDest", TypeEnum, Offset(mState.separateAlphaBlendDest, T), 1, &GFXBlendTable);
   addField("separateAlphaBlendOp", TypeEnum, Offset(mState.separateAlphaBlendOp, T), 1, &GFXBlendOpTable);

   addField("alphaDefined", TypeBool, Offset(mState.alphaDefined, T));
   addField("alphaTestEnable", TypeBool, Offset(mState.alphaTestEnable, T));
   // The depth and stencil comparisons below use this same table, so a change to it reaches all
   // three.
   addField("alphaTestFunc", TypeEnum, Offset(mState.alphaTestFunc, T), 1, &GFXCmpFuncTable);
   // Plain integers such as this one are stored as given; no range is checked here.
   addField("alphaTestRef", TypeS32, Offset(mState.alphaTestRef, T));

   addField("colorWriteDefined", TypeBool, Offset(mState.colorWriteDefined, T));
   addField("colorWriteRed", TypeBool, Offset(mState.colorWriteRed, T));
   addField("colorWriteBlue", TypeBool, Offset(mState.colorWriteBlue, T));
   addField("colorWriteGreen", TypeBool, Offset(mState.colorWriteGreen, T));
   addField("colorWriteAlpha", TypeBool, Offset(mState.colorWriteAlpha, T));

   addField("cullDefined", TypeBool, Offset(mState.cullDefined, T));
   addField("cullMode", TypeEnum, Offset(mState.cullMode, T), 1, &GFXCullModeTable);

   addField("zDefined", TypeBool, Offset(mState.zDefined, T));
   addField("zEnable", TypeBool, Offset(mState.zEnable, T));
   addField("zWriteEnable", TypeBool, Offset(mState.zWriteEnable, T));
   addField("zFunc", TypeEnum, Offset(mState.zFunc, T), 1, &GFXCmpFuncTable);
   addField("zBias", TypeF32, Offset(mState.zBias, T));
   addField("zSlopeBias", TypeF32, Offset(mState.zSlopeBias, T));

   addField("stencilDefined", TypeBool, Offset(mState.stencilDefined, T));
   addField("stencilEnable", TypeBool, Offset(mState.stencilEnable, T));
   addField("stencilFailOp", TypeEnum, Offset(mState.stencilFailOp, T), 1, &GFXStencilOpTable);
   addField("stencilZFailOp", TypeEnum, Offset(mState.stencilZFailOp, T), 1, &GFXStencilOpTable);
   addField("stencilPassOp", TypeEnum, Offset(mState.stencilPassOp, T), 1, &GFXStencilOpTable);
   addField("stencilFunc", TypeEnum, Offset(mState.stencilFunc, T), 1, &GFXCmpFuncTable);
   addField("stencilRef", TypeS32, Offset(mState.stencilRef, T));
   addField("stencilMask", TypeS32, Offset(mState.stencilMask, T));
   addField("stencilWriteMask", TypeS32, Offset(mState.stencilWriteMask, T));

   addField("ffLighting", TypeBool, Offset(mState.ffLighting, T));
   addField("vertexColorEnable", TypeBool, Offset(mState.vertexColorEnable, T));

   addField("samplersDefined", TypeBool, Offset(mState.samplersDefined, T));
   // An array field with one object pointer per sampler stage. It is bound to mSamplerStates and
   // not to mState, so assigning it does not alter the description until onAdd copies it.
   // onStaticModified compares against this name, so the two strings must change together.
   addField("samplerStates", TypeSimObjectPtr, Offset(mSamplerStates, T), GFXStateBlockDesc::SamplerCount);
   addField("textureFactor", TypeColorI, Offset(mState.textureFactor, T));

   Parent::initPersistFields();
}

bool GFXStateBlockData::onAdd()
{
   // A block the parent refuses is left without its sampler copies.
   if (!Parent::onAdd())
      return false;
   // Indices are kept, so samplerStates[2] fills samplers[2] even when 0 and 1 are empty. The cast
   // yields null for an empty entry or an object of another class, and that sampler then keeps the
   // value it had. samplersDefined is not touched.
   for (U32 i = 0; i < GFXStateBlockDesc::SamplerCount; ++i)
      if (const GFXSamplerStateData* sampler = dynamic_cast<GFXSamplerStateData*>(mSamplerStates[i]))
         mState.samplers[i] = sampler->getState();
   return true;
}

void GFXStateBlockData::onStaticModified(const char* slotName, const char* newValue)
{
   // The parent goes first, then the watch list is brought in line with the references. The whole
   // array is handed over, not just the entry that changed.
   Parent::onStaticModified(slotName, newValue);
   if (slotName && dStricmp(slotName, "samplerStates") == 0)
      mWatched.update(this, mSamplerStates, GFXStateBlockDesc::SamplerCount);
}

void GFXStateBlockData::onDeleteNotify(SimObject* object)
{
   // A reference to a deleted object would be read (and named) later: it becomes empty instead.
   for (SimObject*& sampler : mSamplerStates)
      if (sampler == object)
         sampler = nullptr;
   mWatched.forget(object);
   Parent::onDeleteNotify(object);
}
