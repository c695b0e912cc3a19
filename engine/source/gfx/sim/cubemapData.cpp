// Cube maps declared in script: their fields, making them and reloading their faces.
#include "gfx/sim/cubemapData.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"

// Builds a cube map from script fields, either from face image files or as an empty dynamic map
// with a depth buffer and render target. createMap works only while no map exists, whereas
// updateFaces rebuilds from the files each time; both reach makeStatic, which loads the faces
// before it replaces the map. Both test GFX first, because makeStatic uses it unchecked. Failures
// are logged or passed over, and callers learn of them only by finding getCubemap null or
// unchanged.
IMPLEMENT_CONOBJECT(CubemapData);

CubemapData::~CubemapData()
{
   mCubemap = nullptr;
   for (GFXTexHandle& face : mCubeFace)
      face.free();
   mDepthBuff.free();
   mRenderTarget = nullptr;
}

void CubemapData::initPersistFields()
{
   addField("cubeFace", TypeStringFilename, Offset(mCubeFaceFile, CubemapData), FaceCount);
   addField("dynamic", TypeBool, Offset(mDynamic, CubemapData), "Set to true if this is a dynamic cubemap");
   addField("dynamicSize", TypeS32, Offset(mDynamicSize, CubemapData));
   addField("dynamicNearDist", TypeF32, Offset(mDynamicNearDist, CubemapData));
   addField("dynamicFarDist", TypeF32, Offset(mDynamicFarDist, CubemapData));
   addField("dynamicObjectTypeMask", TypeS32, Offset(mDynamicObjectTypeMask, CubemapData));
   Parent::initPersistFields();
}

bool CubemapData::loadFaces(const char* caller, S32 line)
{
   bool failed = false;
   for (U32 i = 0; i < FaceCount; ++i)
   {
      if (mCubeFaceFile[i].isEmpty())
      {
         // An emptied name drops the texture of an earlier load and does not count as a failure.
         mCubeFace[i].free();
         continue;
      }
      // Every face is tried, so that one run names every file that is missing.
      const String desc = String::ToString("%s() - mCubeFace[%d] (line %d)", caller, S32(i), line);
      if (!mCubeFace[i].set(mCubeFaceFile[i], &GFXDefaultStaticDiffuseProfile, desc))
      {
         Con::errorf("CubemapData::createMap - Failed to load texture '%s'", mCubeFaceFile[i].utf8());
         failed = true;
      }
   }
   return !failed;
}

void CubemapData::createMap()
{
   // Later changes to the fields have no effect through this call once a map exists.
   if (mCubemap)
      return;
   if (!GFX)
   {
      Con::errorf("CubemapData::createMap - there is no graphics device to make the cube map on");
      return;
   }

   if (mDynamic)
   {
      // The size comes from script: a cube map and depth buffer that no device could hold are refused
      // before anything is allocated for them.
      if (mDynamicSize < 1 || mDynamicSize > MaxDynamicSize)
      {
         Con::errorf("CubemapData::createMap - dynamicSize %d is outside [1, %d]", mDynamicSize, S32(MaxDynamicSize));
         return;
      }
      mCubemap = GFX->createCubemap();
      if (!mCubemap)
         return;
      mCubemap->initDynamic(U32(mDynamicSize), GFXFormatR8G8B8A8);
      // The depth buffer has the same edge as the cube map's faces, so that the two can be used
      // together as one target.
      mDepthBuff.set(U32(mDynamicSize), U32(mDynamicSize), GFXFormatD24S8, &GFXDefaultZTargetProfile,
                     String::ToString("%s() - mDepthBuff (line %d)", "CubemapData::createMap", 86), 1, 0);
      mRenderTarget = GFX->allocRenderToTextureTarget();
      return;
   }

   makeStatic("CubemapData::createMap", 97);
}

void CubemapData::updateFaces()
{
   if (!GFX)
   {
      Con::errorf("CubemapData::updateFaces - there is no graphics device to make the cube map on");
      return;
   }
   makeStatic("CubemapData::updateFaces", 222);
}

void CubemapData::makeStatic(const char* caller, S32 line)
{
   // Returning here leaves mCubemap alone, although the faces that did load have already replaced
   // their handles.
   if (!loadFaces(caller, line))
      return;
   mCubemap = GFX->createCubemap();
   if (mCubemap)
      mCubemap->initStatic(mCubeFace);
}

ConsoleMethod(CubemapData, updateFaces, void, 2, 2, "updateFaces(): Update the newly assigned cubemaps faces.")
{
   object->updateFaces();
}

ConsoleMethod(CubemapData, getFilename, const char*, 2, 2, "Get filename of CubemapData")
{
   // Script gets an empty string in place of a null pointer.
   return object->getFilename() ? object->getFilename() : "";
}
