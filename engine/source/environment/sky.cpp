// Sky: its fields and preferences, the material list, the wind, the ghost update and the console methods.
#include "environment/sky.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "core/stream/fileStream.h"
#include "environment/environmentApply.h"
#include "environment/environmentRender.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/gameFrameworkHooks.h"

#include <cmath>
#include <cstdio>

// Keeps the sky's settings on the server and mirrors them to client ghosts through mask bits.
// Setters and console methods change a field and mark a bit, packUpdate writes the marked
// sections, and unpackUpdate reads them back in exactly the same order. On a client the material
// list supplies the textures and rebuildClouds derives the geometry from the fields. Wind goes
// through setWindVelocity on both sides, because it also writes the wind shared by the particle
// emitters.
IMPLEMENT_CO_NETOBJECT_V1(Sky);

bool Sky::smCloudsOn = true;
S32 Sky::smNumCloudLayers = 3;
bool Sky::smSkyOn = true;

Sky::Sky()
{
   // ScopeAlways keeps the sky ghosted to clients wherever their camera is.
   mTypeMask |= EnvironmentObjectType;
   mNetFlags |= Ghostable | ScopeAlways;
}

void Sky::consoleInit()
{
   Con::addVariable("pref::CloudsOn", TypeBool, &smCloudsOn);
   Con::addVariable("pref::NumCloudLayers", TypeS32, &smNumCloudLayers);
   Con::addVariable("pref::SkyOn", TypeBool, &smSkyOn);
}

void Sky::initPersistFields()
{
   addGroup("Media");
   addField("materialList", TypeStringFilename, Offset(materialList, Sky));
   endGroup("Media");

   addGroup("Clouds");
   addField("cloudHeightPer", TypeF32, Offset(cloudHeightPer, Sky), MaxCloudLayers);
   addField("cloudSpeed1", TypeF32, Offset(cloudSpeed1, Sky));
   addField("cloudSpeed2", TypeF32, Offset(cloudSpeed2, Sky));
   addField("cloudSpeed3", TypeF32, Offset(cloudSpeed3, Sky));
   endGroup("Clouds");

   addGroup("Wind");
   addField("windVelocity", TypePoint3F, Offset(windVelocity, Sky));
   endGroup("Wind");

   addGroup("Misc");
   addField("SkySolidColor", TypeColorF, Offset(SkySolidColor, Sky));
   addField("useSkyTextures", TypeBool, Offset(useSkyTextures, Sky));
   addField("renderBottomTexture", TypeBool, Offset(renderBottomTexture, Sky));
   addField("noRenderBans", TypeBool, Offset(noRenderBans, Sky));
   addField("renderBanOffsetHeight", TypeF32, Offset(renderBanOffsetHeight, Sky));
   addField("skyGlow", TypeBool, Offset(skyGlow, Sky));
   addField("skyGlowColor", TypeColorF, Offset(skyGlowColor, Sky));
   endGroup("Misc");

   Parent::initPersistFields();
}

// Gives the three separate speed fields an index: layer 1 returns cloudSpeed2, and layer 3 or
// above returns 0.
F32 Sky::layerSpeed(U32 layer) const
{
   const F32 speeds[MaxCloudLayers] = {cloudSpeed1, cloudSpeed2, cloudSpeed3};
   return layer < MaxCloudLayers ? speeds[layer] : 0.0f;
}

//-----------------------------------------------------------------------------
// Material list

bool Sky::loadDml()
{
   // Cleared before the file is opened, so a failure at any later step returns with no cloud
   // layers counted.
   cloudLayerCount = 0;
   FileStream* stream = FileStream::createAndOpen(materialList, FileStream::Read);
   if (!stream)
   {
      Con::errorf("Sky material list is missing: %s", materialList.utf8());
      return false;
   }
   const bool read = materials.read(*stream);
   // The stream belongs to this function and is released before the result is tested, so both
   // outcomes free it.
   stream->close();
   delete stream;
   // A list that does not parse leaves the sky without textures, as a list that does not load does.
   if (!read)
   {
      Con::errorf("Sky material list failed to load properly: %s", materialList.utf8());
      return false;
   }

   // Textures are looked for beside the list: "game/skies/day.dml" gives "game/skies", and a name
   // without a slash gives an empty directory.
   const S32 slash = materialList.find('/', 0, String::Right);
   const String directory = slash >= 0 ? materialList.substr(0, U32(slash)) : String();
   if (!materials.loadTextures(directory))
   {
      Con::errorf("Sky material list failed to load properly: %s", materialList.utf8());
      return false;
   }

   for (U32 face = 0; face < FaceCount; ++face)
      skyBoxTextures[face] = materials.getDiffuseTexture(face);

   // Entries 0 to 5 are the box faces and clouds start at 7; entry 6 is not read here. A list of 9
   // entries puts 7 and 8 into layers 0 and 1, and layer 2 is cleared below.
   constexpr U32 FirstCloud = 7;
   const U32 count = materials.size();
   for (U32 i = FirstCloud; i < count && cloudLayerCount < S32(MaxCloudLayers); ++i)
      clouds[cloudLayerCount++].setTexture(materials.getDiffuseTexture(i));
   // Unused layers are emptied, otherwise a shorter list loaded later would leave textures of the
   // previous one in place.
   for (U32 layer = U32(cloudLayerCount); layer < MaxCloudLayers; ++layer)
      clouds[layer].setTexture(GFXTexHandle());
   // The limit is 10 entries; from 11 on, the surplus is ignored and only this warning tells of
   // it.
   if (count > FirstCloud + MaxCloudLayers)
      Con::warnf("Sky::loadDml - got more than 3 cloud layers, may not be able to control all the layers properly!");
   return true;
}

//-----------------------------------------------------------------------------
// Lifetime

bool Sky::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Bounds this large hold any ordinary camera position, so the sky is not culled by its box.
   // They must be set before resetWorldBox, which works from them.
   mObjBox.minExtents.set(-1e9f, -1e9f, -1e9f);
   mObjBox.maxExtents.set(1e9f, 1e9f, 1e9f);
   resetWorldBox();

   if (isClientObject())
   {
      // A client whose list does not load refuses the object. The server does not open the list
      // here, so a bad name first shows up on clients.
      if (!loadDml())
         return false;
      rebuildClouds();
      createStateBlocks();
      addToScene();
   }
   else
   {
      // Passing the field to its own setter copies the loaded wind into the particles' wind and
      // marks it for clients.
      setWindVelocity(windVelocity);
      addToScene();
   }
   // Has to follow addToScene: without a scene manager updateSolidColor returns at once and the
   // bytes stay unchanged.
   updateSolidColor();
   return true;
}

void Sky::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

void Sky::inspectPostApply()
{
   // The wind needs no bit of its own here, since the init section carries it too.
   setMaskBits(SkyInitMask | SkyGlowMask);
}

void Sky::setWindVelocity(const Point3F& wind)
{
   windVelocity = wind;
   // This value is shared by all emitters, so with several skies the latest call wins.
   ParticleEmitter::windVelocity = wind;
   if (isServerObject())
      setMaskBits(SkyWindMask);
}

void Sky::updateSolidColor()
{
   if (!getSceneManager())
      return;
   solidColorBytes[0] = EnvironmentRender::channelToByte(SkySolidColor.red);
   solidColorBytes[1] = EnvironmentRender::channelToByte(SkySolidColor.green);
   solidColorBytes[2] = EnvironmentRender::channelToByte(SkySolidColor.blue);
}

//-----------------------------------------------------------------------------
// Ghost update

U32 Sky::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   Parent::packUpdate(connection, mask, stream);
   // Each section is preceded by a flag bit, so an unmarked one costs a single bit. A change to
   // the order or types here needs the same change in unpackUpdate.
   if (stream->writeFlag((mask & SkyInitMask) != 0))
   {
      stream->write(materialList);
      // These two booleans travel as whole bytes while noRenderBans is one bit; the reader has to
      // match.
      stream->write(U8(useSkyTextures ? 1 : 0));
      stream->write(U8(renderBottomTexture ? 1 : 0));
      stream->write(SkySolidColor.red);
      stream->write(SkySolidColor.green);
      stream->write(SkySolidColor.blue);
      stream->writeFlag(noRenderBans);
      stream->write(renderBanOffsetHeight);
      for (U32 i = 0; i < MaxCloudLayers; ++i)
      {
         stream->write(cloudHeightPer[i]);
         stream->write(layerSpeed(i));
      }
      stream->write(windVelocity.x);
      stream->write(windVelocity.y);
      stream->write(windVelocity.z);
   }
   if (stream->writeFlag((mask & SkyWindMask) != 0))
   {
      stream->write(windVelocity.x);
      stream->write(windVelocity.y);
      stream->write(windVelocity.z);
   }
   // Two flags nest here: the first says that the glow section is present, the second whether glow
   // is on. Switching glow off therefore sends 1, 0 and no colour.
   if (stream->writeFlag((mask & SkyGlowMask) != 0))
      if (stream->writeFlag(skyGlow))
      {
         stream->write(skyGlowColor.red);
         stream->write(skyGlowColor.green);
         stream->write(skyGlowColor.blue);
      }
   return 0;
}

namespace
{
   bool readWind(BitStream* stream, Point3F& wind)
   {
      // Stops at the first failed read and returns false. wind may then be half filled, so callers
      // use it only on true.
      return stream->read(&wind.x) && stream->read(&wind.y) && stream->read(&wind.z);
   }
}

// Reads what packUpdate wrote, field by field. A rejected list name keeps the current
// materialList, and the remaining fields are still read so that the stream stays aligned.
void Sky::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
   {
      String name;
      if (stream->read(name))
      {
         // A server names only files of the game: anything else is a broken or hostile packet.
         if (GameFramework::isServerFileNameAllowed(name.utf8()))
         {
            materialList = name;
            loadDml();
         }
         else
            NetConnection::setLastError("Invalid packet. (sky material list outside the game: %s)", name.utf8());
      }
      U8 flag = 0;
      if (stream->read(&flag))
         useSkyTextures = flag != 0;
      if (stream->read(&flag))
         renderBottomTexture = flag != 0;
      stream->read(&SkySolidColor.red);
      stream->read(&SkySolidColor.green);
      stream->read(&SkySolidColor.blue);
      noRenderBans = stream->readFlag();
      stream->read(&renderBanOffsetHeight);
      // Maps the layer index to the three speed fields, as layerSpeed does for writing.
      F32* speeds[MaxCloudLayers] = {&cloudSpeed1, &cloudSpeed2, &cloudSpeed3};
      for (U32 i = 0; i < MaxCloudLayers; ++i)
      {
         stream->read(&cloudHeightPer[i]);
         stream->read(speeds[i]);
      }
      // Must come after the loop above, because the layers are rebuilt from the heights and speeds
      // just read.
      rebuildClouds();
      Point3F wind;
      if (readWind(stream, wind))
         setWindVelocity(wind);
   }
   if (stream->readFlag())
   {
      Point3F wind;
      if (readWind(stream, wind))
         setWindVelocity(wind);
   }
   if (stream->readFlag())
   {
      skyGlow = stream->readFlag();
      // With glow off no colour follows in the stream, and skyGlowColor keeps its last value.
      if (skyGlow)
      {
         stream->read(&skyGlowColor.red);
         stream->read(&skyGlowColor.green);
         stream->read(&skyGlowColor.blue);
      }
   }
}

//-----------------------------------------------------------------------------
// Console methods

ConsoleMethod(Sky, stormClouds, void, 4, 4, "(bool show, float duration)")
{
   VARNOK_UNUSED(argc);
   // Stores 1 for show and 2 for hide, which leaves 0 for the initial state without a request. The
   // argument is parsed as an integer.
   object->stormRequest = dAtoi(argv[2]) != 0 ? 1 : 2;
   object->stormDuration = dAtof(argv[3]);
   object->setMaskBits(Sky::SkyStormMask);
}

ConsoleMethod(Sky, getWindVelocity, const char*, 2, 2, "()")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   // The buffer belongs to the console and must not be freed. A wind of (1, 0, 0) comes back as
   // "1.000000 0.000000 0.000000".
   char* buffer = Con::getReturnBuffer(128);
   std::snprintf(buffer, 128, "%f %f %f", object->windVelocity.x, object->windVelocity.y, object->windVelocity.z);
   return buffer;
}

ConsoleMethod(Sky, applySkyChanges, void, 2, 2, "() - Apply any changes.")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   applyEnvironmentChanges(object);
}

ConsoleMethod(Sky, setWindVelocity, void, 5, 5, "(float x, float y, float z)")
{
   VARNOK_UNUSED(argc);
   // Calls on a ghost are ignored: the wind is set on the server and reaches clients through
   // SkyWindMask.
   if (object->isClientObject())
      return;
   object->setWindVelocity(Point3F(dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4])));
}

ConsoleMethod(Sky, stormCloudsShow, void, 3, 3, "(bool showClouds)")
{
   VARNOK_UNUSED(argc);
   // Accepts "true" in any letter case or a nonzero number, so "0.5" shows the clouds and "0"
   // hides them.
   object->cloudsShown = dStricmp(argv[2], "true") == 0 || dAtof(argv[2]) != 0.0f;
   object->setMaskBits(Sky::SkyCloudsShownMask);
}
