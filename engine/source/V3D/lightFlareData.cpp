// LightFlareData: its fields, its network form and the preparation that counts the elements, builds the
// shared index buffer and loads the texture. The drawing is in lightFlareRender.cpp.
#include "V3D/lightFlareData.h"

#include "V3D/dataBlockNet.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mathTypes.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

IMPLEMENT_CO_DATABLOCK_V1(LightFlareData);

ConsoleDataBlockPtrType(TypeLightFlareDataPtr, LightFlareData)

const U32 LightFlareData::OcclusionMask = StaticObjectType | TerrainObjectType | InteriorObjectType |
                                          ShapeBaseObjectType | PlayerObjectType | ItemObjectType |
                                          StaticTSObjectType;

// Defined here because delete needs the complete GFXOcclusionQuery, which the header only
// declares. The state owns both queries, created by prepRender on first use, and either may still
// be null, which delete accepts. Copying is disabled in the header, so no two states can free the
// same query.
LightFlareState::~LightFlareState()
{
   delete occlusionQuery;
   delete fullPixelQuery;
}

LightFlareData::LightFlareData()
{
   for (U32 i = 0; i < MaxElements; ++i)
   {
      elementRect[i] = RectF(0.0f, 0.0f, 0.0f, 0.0f);
      // A distance of -1 marks an unused slot, so a new datablock has no elements until a script
      // sets distances.
      elementDist[i] = -1.0f;
      elementScale[i] = 0.0f;
      elementTint[i] = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
      elementRotate[i] = false;
      elementUseLightColor[i] = false;
   }
}

void LightFlareData::initPersistFields()
{
   addGroup("LightFlareData");
   addField("overallScale", TypeF32, Offset(overallScale, LightFlareData));
   addField("occlusionRadius", TypeF32, Offset(occlusionRadius, LightFlareData), 1, nullptr,
            "Radius in world units to test for occlusion if supported by hardware, disable by setting radius "
            "non-positive.");
   endGroup("LightFlareData");

   addGroup("FlareElements");
   addField("flareEnabled", TypeBool, Offset(flareEnabled, LightFlareData));
   addField("flareTexture", TypeImageFilename, Offset(flareTexture, LightFlareData));
   addArray("Elements", MaxElements);
   // These arrays run in parallel: index i in each of them describes the same element.
   addField("elementRect", TypeRectF, Offset(elementRect, LightFlareData), MaxElements);
   addField("elementDist", TypeF32, Offset(elementDist, LightFlareData), MaxElements);
   addField("elementScale", TypeF32, Offset(elementScale, LightFlareData), MaxElements);
   addField("elementTint", TypeColorF, Offset(elementTint, LightFlareData), MaxElements);
   addField("elementRotate", TypeBool, Offset(elementRotate, LightFlareData), MaxElements);
   addField("elementUseLightColor", TypeBool, Offset(elementUseLightColor, LightFlareData), MaxElements);
   endArray("Elements");
   endGroup("FlareElements");

   Parent::initPersistFields();
}

bool LightFlareData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   mPreparedOnServer = server;
   prepare(server);
   return true;
}

void LightFlareData::inspectPostApply()
{
   Parent::inspectPostApply();
   // An edit prepares the datablock for the side its preload was for.
   prepare(mPreparedOnServer);
}

// Has to run again after any change to the element distances or the texture name, because drawing
// and packData use the count and the handles made here, not the fields.
void LightFlareData::prepare(bool server)
{
   mElementCount = 0;
   // The first distance of exactly -1 ends the list, whatever follows it: 0, 0.5, -1, 2 counts two
   // elements. Other negative distances are ordinary ones.
   while (mElementCount < MaxElements && elementDist[mElementCount] != -1.0f)
      mElementCount++;

   GFXDevice* device = GFX;
   if (mElementCount > 0 && device)
   {
      // Built for every slot, so that any count drawn stays inside the buffer.
      const U32 indexCount = MaxElements * 6;
      mFlareIndexBuffer.set(device, indexCount, 0, GFXBufferTypeStatic);
      // Both a failed buffer and a failed lock give null here, and the filling is skipped.
      if (U16* indices = mFlareIndexBuffer.isNull() ? nullptr : mFlareIndexBuffer->lock(0, indexCount))
      {
         for (U32 i = 0; i < MaxElements; ++i)
         {
            // Each element has four vertices and six indices, two triangles sharing the edge from
            // b + 1 to b + 3. Element 2 starts at vertex 8 and gets 8, 9, 11 and 9, 11, 10.
            // fillVertices writes its corners in the order this expects.
            const U16 b = U16(i * 4);
            const U16 quad[6] = {b, U16(b + 1), U16(b + 3), U16(b + 1), U16(b + 3), U16(b + 2)};
            for (U32 k = 0; k < 6; ++k)
               indices[i * 6 + k] = quad[k];
         }
         mFlareIndexBuffer->unlock();
      }
   }

   // Only a client draws, so the server side skips the texture, while the index buffer above
   // depends on nothing but elements and a device.
   if (!server && !flareTexture.isEmpty() && device)
      mFlareTexture.set(flareTexture, &GFXDefaultStaticDiffuseProfile, "FlareTexture");
}

void LightFlareData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeFlag(flareEnabled);
   stream->write(flareTexture);
   stream->write(overallScale);
   stream->write(occlusionRadius);
   // This is the count from the last prepare; an element given a distance since then is not sent
   // until inspectPostApply has run. Only the used slots follow, each in the order unpackData
   // reads them.
   stream->write(mElementCount);
   for (U32 i = 0; i < mElementCount; ++i)
   {
      stream->write(elementRect[i].point.x);
      stream->write(elementRect[i].point.y);
      stream->write(elementRect[i].extent.x);
      stream->write(elementRect[i].extent.y);
      stream->write(elementDist[i]);
      stream->write(elementScale[i]);
      stream->writeColorF(elementTint[i]);
      stream->writeFlag(elementRotate[i]);
      stream->writeFlag(elementUseLightColor[i]);
   }
}

void LightFlareData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   flareEnabled = stream->readFlag();
   // After a refused name the rest of the packet stays unread, so the scales and elements keep the
   // values they had.
   if (!DataBlockNet::readFileName(stream, flareTexture, "flare texture"))
   {
      flareTexture = String();
      return;
   }
   stream->read(&overallScale);
   stream->read(&occlusionRadius);
   U32 count = 0;
   stream->read(&count);
   // Checked before the loop because the count comes from the network and the element arrays have
   // only MaxElements slots; a larger one would write past their ends.
   if (count > MaxElements)
   {
      NetConnection::setLastError("Invalid packet in LightFlareData::unpackData()");
      return;
   }
   // On a new datablock the slots beyond the count still hold the constructor's -1, so the recount
   // in prepare comes to the same number.
   mElementCount = count;
   for (U32 i = 0; i < count; ++i)
   {
      stream->read(&elementRect[i].point.x);
      stream->read(&elementRect[i].point.y);
      stream->read(&elementRect[i].extent.x);
      stream->read(&elementRect[i].extent.y);
      stream->read(&elementDist[i]);
      stream->read(&elementScale[i]);
      stream->readColorF(elementTint[i]);
      elementRotate[i] = stream->readFlag();
      elementUseLightColor[i] = stream->readFlag();
   }
}

ConsoleMethod(LightFlareData, apply, void, 2, 2, "force an inspectPostApply for the benefit of tweaking via the console")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   object->inspectPostApply();
}
