// fxFoliageReplicator: the settings, their ghost update, the object's life and StartFoliageReplication.
#include "V3D/effects/fxFoliageReplicator.h"

#include "V3D/effects/replicatorPlacement.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "core/stringTable.h"
#include "gfx/gfxTextureProfile.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

// Registers the foliage settings as script fields, carries them from the server object to its
// ghosts, and sets up and tears down what a client needs to draw. The server never places a
// billboard: it packs mFieldData, and the ghost overwrites its own mFieldData with what arrives.
// On the client, onAdd loads the texture, fills the fade bitmap and subscribes to the
// ghost-always-done signal. Placement is then started by that signal, by StartFoliageReplication,
// or by a later settings update once client replication is marked as started. packUpdate and
// unpackUpdate must name the same values, in the same order and widths.
IMPLEMENT_CO_NETOBJECT_V1(fxFoliageReplicator);

fxFoliageReplicator::fxFoliageReplicator()
{
   mTypeMask |= StaticObjectType | StaticTSObjectType | StaticRenderedObjectType;
   // ScopeAlways keeps the ghost on every client whatever the camera distance, and makes it one of
   // the objects the ghost-always-done signal waits for.
   mNetFlags |= Ghostable | ScopeAlways;
   // Fields starts this pointer as null; the string table's empty string replaces it, so the field
   // reads as text from the start.
   mFieldData.foliageFile = StringTable::EmptyString();
}

// Frees what the object holds by raw pointer: the billboards, the culling bins and the fade
// bitmap. On a server object the bitmap is still null, because onAdd returns before making it, and
// deleting null does nothing.
fxFoliageReplicator::~fxFoliageReplicator()
{
   deleteBillboards();
   deleteCullNodes();
   // The fade texture was made from the bitmap: let it go first.
   mAlphaTexture = nullptr;
   delete mAlphaLookup;
}

void fxFoliageReplicator::initPersistFields()
{
   // The short name serves both the Offset macro and the shared templates below, which register
   // this class's own mFieldData members.
   typedef fxFoliageReplicator T;
   addGroup("Debugging");
   addField("UseDebugInfo", TypeBool, Offset(mFieldData.useDebugInfo, T), "Culling bins are drawn when set to true.");
   addField("DebugBoxHeight", TypeF32, Offset(mFieldData.debugBoxHeight, T), "Height multiplier for drawn culling bins.");
   addField("HideFoliage", TypeBool, Offset(mFieldData.hideFoliage, T), "Foliage is hidden when set to true.");
   // The ring settings come from a template that fxShapeReplicator uses too, so a change there
   // alters the script fields of both classes.
   ReplicatorPlacement::addRingFields<T>();
   endGroup("Debugging");

   addGroup("Media");
   addField("Seed", TypeS32, Offset(mFieldData.seed, T), "Random seed for foliage placement.");
   addField("FoliageFile", TypeFilename, Offset(mFieldData.foliageFile, T), "Image file for the foliage texture.");
   addField("FoliageCount", TypeS32, Offset(mFieldData.foliageCount, T), "Maximum foliage instance count.");
   addField("FoliageRetries", TypeS32, Offset(mFieldData.foliageRetries, T),
            "Number of times to try placing a foliage instance before giving up.");
   endGroup("Media");

   addGroup("Area");
   ReplicatorPlacement::addRadiusFields<T>();
   endGroup("Area");

   addGroup("Dimensions");
   addField("MinWidth", TypeF32, Offset(mFieldData.minWidth, T), "Minimum width of foliage billboards");
   addField("MaxWidth", TypeF32, Offset(mFieldData.maxWidth, T), "Maximum width of foliage billboards");
   addField("MinHeight", TypeF32, Offset(mFieldData.minHeight, T), "Minimum height of foliage billboards");
   addField("MaxHeight", TypeF32, Offset(mFieldData.maxHeight, T), "Maximum height of foliage billboards");
   addField("FixAspectRatio", TypeBool, Offset(mFieldData.fixAspectRatio, T),
            "Maintain aspect ratio of image if true. This option ignores MaxWidth.");
   addField("FixSizeToMax", TypeBool, Offset(mFieldData.fixSizeToMax, T),
            "Use only MaxWidth and MaxHeight for billboard size. Ignores MinWidth and MinHeight.");
   addField("OffsetZ", TypeF32, Offset(mFieldData.offsetZ, T), "Offset billboards by this amount vertically.");
   addField("RandomFlip", TypeBool, Offset(mFieldData.randomFlip, T), "Randomly flip billboards left-to-right.");
   addField("UseTrueBillboards", TypeBool, Offset(mFieldData.useTrueBillboards, T),
            "Use camera facing billboards ( including the z axis ).");
   endGroup("Dimensions");

   addGroup("Culling");
   addField("UseCulling", TypeBool, Offset(mFieldData.useCulling, T), "Use culling bins when enabled.");
   addField("CullResolution", TypeS32, Offset(mFieldData.cullResolution, T),
            "Minimum size of culling bins.  Must be >= 8 and <= OuterRadius.");
   addField("ViewDistance", TypeF32, Offset(mFieldData.viewDistance, T),
            "Maximum distance from camera where foliage appears.");
   addField("ViewClosest", TypeF32, Offset(mFieldData.viewClosest, T),
            "Minimum distance from camera where foliage appears.");
   addField("FadeInRegion", TypeF32, Offset(mFieldData.fadeInRegion, T),
            "Region beyond ViewDistance where foliage fades in/out.");
   addField("FadeOutRegion", TypeF32, Offset(mFieldData.fadeOutRegion, T),
            "Region before ViewClosest where foliage fades in/out.");
   addField("AlphaCutoff", TypeF32, Offset(mFieldData.alphaCutoff, T),
            "Minimum alpha value allowed on foliage instances.");
   addField("GroundAlpha", TypeF32, Offset(mFieldData.groundAlpha, T),
            "Alpha of the foliage at ground level. 0 = transparent, 1 = opaque.");
   endGroup("Culling");

   addGroup("Animation");
   addField("SwayOn", TypeBool, Offset(mFieldData.swayOn, T), "Foliage should sway randomly when true.");
   addField("SwaySync", TypeBool, Offset(mFieldData.swaySync, T),
            "Foliage instances should sway together when true and SwayOn is enabled.");
   // The script names of the sway magnitudes are shorter than their members. Saved missions use
   // the script name, so a member can be renamed freely but the quoted name cannot.
   addField("SwayMagSide", TypeF32, Offset(mFieldData.swayMagnitudeSide, T), "Left-to-right sway magnitude.");
   addField("SwayMagFront", TypeF32, Offset(mFieldData.swayMagnitudeFront, T), "Front-to-back sway magnitude.");
   addField("MinSwayTime", TypeF32, Offset(mFieldData.minSwayTime, T), "Minumum sway cycle time in seconds.");
   addField("MaxSwayTime", TypeF32, Offset(mFieldData.maxSwayTime, T), "Maximum sway cycle time in seconds.");
   endGroup("Animation");

   addGroup("Lighting");
   addField("LightOn", TypeBool, Offset(mFieldData.lightOn, T),
            "Foliage should be illuminated with changing lights when true.");
   addField("LightSync", TypeBool, Offset(mFieldData.lightSync, T),
            "Foliage instances have the same lighting when set and LightOn is set.");
   addField("MinLuminance", TypeF32, Offset(mFieldData.minLuminance, T), "Minimum luminance for foliage instances.");
   addField("MaxLuminance", TypeF32, Offset(mFieldData.maxLuminance, T), "Maximum luminance for foliage instances.");
   addField("LightTime", TypeF32, Offset(mFieldData.lightTime, T), "Time before foliage illumination cycle repeats.");
   endGroup("Lighting");

   addGroup("Restrictions");
   addField("AllowOnTerrain", TypeBool, Offset(mFieldData.allowOnTerrain, T),
            "Foliage will be placed on terrain when set.");
   addField("AllowOnInteriors", TypeBool, Offset(mFieldData.allowOnInteriors, T),
            "Foliage will be placed on InteriorInstances when set.");
   // Here too the script name and the member differ: AllowOnStatics is stored in allowStatics.
   addField("AllowOnStatics", TypeBool, Offset(mFieldData.allowStatics, T),
            "Foliage will be placed on Static shapes when set.");
   addField("AllowOnWater", TypeBool, Offset(mFieldData.allowOnWater, T),
            "Foliage will be placed on/under water when set.");
   addField("AllowWaterSurface", TypeBool, Offset(mFieldData.allowWaterSurface, T),
            "Foliage will be placed on water when set. Requires AllowOnWater.");
   addField("AllowedTerrainSlope", TypeS32, Offset(mFieldData.allowedTerrainSlope, T),
            "Maximum surface angle allowed for foliage instances.");
   endGroup("Restrictions");

   Parent::initPersistFields();
}

// --- life ---------------------------------------------------------------------------------------------------

bool fxFoliageReplicator::onAdd()
{
   // A refused base registration ends here, before the object has joined the set or the scene, so
   // there is nothing to undo.
   if (!Parent::onAdd())
      return false;
   // Server and client objects both join, since the client test comes later. Whoever walks the set
   // has to sort them out, as StartFoliageReplication does.
   if (SimSet* set = Sim::getfxFoliageSet())
      set->addObject(this);

   // The bounds are a unit cube around the object's position and do not follow the radii. They are
   // set before resetWorldBox, which derives the world box from them, and before addToScene, which
   // needs that box.
   mObjBox.minExtents.set(-0.5f, -0.5f, -0.5f);
   mObjBox.maxExtents.set(0.5f, 0.5f, 0.5f);
   resetWorldBox();
   setRenderTransform(mObjToWorld);
   addToScene();

   // A server object is complete at this point; textures, the signal and the shader belong to the
   // client alone.
   if (!isClientObject())
      return true;

   loadFoliageTexture("fxFoliageReplicator::onAdd");
   mAlphaTexture = nullptr;
   // onRemove keeps the bitmap, so an object that is added a second time still has one. Deleting
   // it first avoids a leak.
   delete mAlphaLookup;
   // A single row of 1024 texels, which must exist before buildFadeTexture fills it. With the
   // default ViewDistance of 50 and FadeInRegion of 10 it spans 60 units, about 0.06 units for
   // each texel.
   mAlphaLookup = new GBitmap(FadeTextureSize, 1, false, GFXFormatR8G8B8);
   buildFadeTexture();

   NetConnection::ghostAlwaysDone.notify(this, &fxFoliageReplicator::handleGhostAlwaysDone, 0.5f);
   // Remembers the subscription so that onRemove takes off the handler only where one was added;
   // server objects never get this far.
   mSubscribed = true;
   SetupShader();
   return true;
}

// Undoes onAdd: the object leaves the set and the signal first, so neither can ask for new foliage
// while it is being taken down. The base class is called last. The fade bitmap stays until the
// destructor or the next onAdd.
void fxFoliageReplicator::onRemove()
{
   if (SimSet* set = Sim::getfxFoliageSet())
      set->removeObject(this);
   if (mSubscribed)
   {
      NetConnection::ghostAlwaysDone.remove(this, &fxFoliageReplicator::handleGhostAlwaysDone);
      mSubscribed = false;
   }
   removeFromScene();
   if (isClientObject())
   {
      // The placed foliage goes before the texture and the shader it is drawn with.
      clearFoliage();
      mFoliageTexture = nullptr;
      mShader = nullptr;
      mFoliageShaderConsts = nullptr;
   }
   Parent::onRemove();
}

// Runs after an edit in the inspector. Nothing is placed again here: the mask bit makes the next
// packUpdate send all the settings, and the ghost places its foliage anew when they arrive.
void fxFoliageReplicator::inspectPostApply()
{
   Parent::inspectPostApply();
   setMaskBits(FoliageReplicationMask);
   mStateBlocksDirty = true;
}

// Places the foliage once the always-scoped ghosts have arrived, so that the ground objects among
// them are there to be found. It does not call setClientReplicationStarted.
void fxFoliageReplicator::handleGhostAlwaysDone()
{
   if (isClientObject())
      replicateFoliage();
}

// Loads the texture named in the settings; description tells the texture code who asked. A null or
// empty name is a valid state and returns without a message, while a name that yields no texture
// is reported on the console.
void fxFoliageReplicator::loadFoliageTexture(const char* description)
{
   const char* file = mFieldData.foliageFile ? mFieldData.foliageFile : "";
   if (!*file)
      return;
   mFoliageTexture.set(file, &GFXDefaultStaticDiffuseProfile, description);
   if (mFoliageTexture.isNull())
      Con::printf("fxFoliageReplicator:  %s is an invalid or missing foliage texture file.", file);
}

// --- the ghost update ---------------------------------------------------------------------------------------

U32 fxFoliageReplicator::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // The base class writes its part first, and unpackUpdate lets the base class read first to
   // match.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   const Fields& f = mFieldData;
   // This flag tells the ghost whether the settings follow. Without the mask bit the class adds
   // just this one bit to the update.
   if (stream->writeFlag(mask & FoliageReplicationMask))
   {
      stream->writeAffineTransform(mObjToWorld);
      stream->writeFlag(f.useDebugInfo);
      stream->write(f.debugBoxHeight);
      // Signed settings travel as their unsigned bit pattern, and readS32 turns them back.
      stream->write(U32(f.seed));
      stream->write(U32(f.foliageCount));
      stream->write(U32(f.foliageRetries));
      stream->writeString(f.foliageFile ? f.foliageFile : "");
      stream->write(U32(f.innerRadiusX));
      stream->write(U32(f.innerRadiusY));
      stream->write(U32(f.outerRadiusX));
      stream->write(U32(f.outerRadiusY));
      stream->write(f.minWidth);
      stream->write(f.maxWidth);
      stream->write(f.minHeight);
      stream->write(f.maxHeight);
      // FixAspectRatio, FixSizeToMax and UseCulling take a whole byte each, while the other
      // switches take one bit. The reader must make the same distinction, or every later value is
      // read from the wrong place.
      stream->write(U8(f.fixAspectRatio));
      stream->write(U8(f.fixSizeToMax));
      stream->write(f.offsetZ);
      stream->writeFlag(f.randomFlip);
      stream->writeFlag(f.useTrueBillboards);
      stream->write(U8(f.useCulling));
      stream->write(U32(f.cullResolution));
      // The order inside the braces is the order on the wire; unpackUpdate repeats the list with
      // pointers.
      for (F32 v : {f.viewDistance, f.viewClosest, f.fadeInRegion, f.fadeOutRegion, f.alphaCutoff, f.groundAlpha})
         stream->write(v);
      stream->writeFlag(f.swayOn);
      stream->writeFlag(f.swaySync);
      for (F32 v : {f.swayMagnitudeSide, f.swayMagnitudeFront, f.minSwayTime, f.maxSwayTime})
         stream->write(v);
      stream->writeFlag(f.lightOn);
      stream->writeFlag(f.lightSync);
      for (F32 v : {f.minLuminance, f.maxLuminance, f.lightTime})
         stream->write(v);
      for (bool v : {f.allowOnTerrain, f.allowOnInteriors, f.allowStatics, f.allowOnWater, f.allowWaterSurface})
         stream->writeFlag(v);
      stream->write(U32(f.allowedTerrainSlope));
      stream->writeFlag(f.hideFoliage);
      stream->writeFlag(f.showPlacementArea);
      stream->write(U32(f.placementBandHeight));
      stream->writeColorF(f.placementColour);
   }
   // The mask returned holds the bits still to be sent. The settings always go out whole, so this
   // class adds none of its own.
   return retMask;
}

namespace
{
   // Reads 32 raw bits and reinterprets them as signed: -1 is sent as 4294967295 and comes back as
   // -1.
   S32 readS32(BitStream* stream)
   {
      U32 v = 0;
      stream->read(&v);
      return S32(v);
   }
   // Counterpart of the switches written as U8: it consumes eight bits where readFlag would
   // consume one. Any value but zero counts as true.
   bool readU8Flag(BitStream* stream)
   {
      U8 v = 0;
      stream->read(&v);
      return v != 0;
   }
}

// Reads the settings in packUpdate's order, then brings the client's derived state into line with
// them. An update can arrive before onAdd has run, so the steps at the end check how far the
// object has come.
void fxFoliageReplicator::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->readFlag())
      return;

   Fields& f = mFieldData;
   // Kept before the field is overwritten, for the comparison at the end.
   const bool oldTrueBillboards = f.useTrueBillboards;
   MatrixF transform(true);
   stream->readAffineTransform(&transform);
   f.useDebugInfo = stream->readFlag();
   stream->read(&f.debugBoxHeight);
   f.seed = readS32(stream);
   f.foliageCount = readS32(stream);
   f.foliageRetries = readS32(stream);
   // readSTString returns a string table entry, so the pointer stays valid without the object
   // owning it.
   f.foliageFile = stream->readSTString();
   f.innerRadiusX = readS32(stream);
   f.innerRadiusY = readS32(stream);
   f.outerRadiusX = readS32(stream);
   f.outerRadiusY = readS32(stream);
   // The list holds pointers so that each read lands in the field itself; a list of values would
   // fill copies.
   for (F32* v : {&f.minWidth, &f.maxWidth, &f.minHeight, &f.maxHeight})
      stream->read(v);
   f.fixAspectRatio = readU8Flag(stream);
   f.fixSizeToMax = readU8Flag(stream);
   stream->read(&f.offsetZ);
   f.randomFlip = stream->readFlag();
   f.useTrueBillboards = stream->readFlag();
   f.useCulling = readU8Flag(stream);
   f.cullResolution = readS32(stream);
   for (F32* v : {&f.viewDistance, &f.viewClosest, &f.fadeInRegion, &f.fadeOutRegion, &f.alphaCutoff, &f.groundAlpha})
      stream->read(v);
   f.swayOn = stream->readFlag();
   f.swaySync = stream->readFlag();
   for (F32* v : {&f.swayMagnitudeSide, &f.swayMagnitudeFront, &f.minSwayTime, &f.maxSwayTime})
      stream->read(v);
   f.lightOn = stream->readFlag();
   f.lightSync = stream->readFlag();
   for (F32* v : {&f.minLuminance, &f.maxLuminance, &f.lightTime})
      stream->read(v);
   for (bool* v : {&f.allowOnTerrain, &f.allowOnInteriors, &f.allowStatics, &f.allowOnWater, &f.allowWaterSurface})
      *v = stream->readFlag();
   f.allowedTerrainSlope = readS32(stream);
   f.hideFoliage = stream->readFlag();
   f.showPlacementArea = stream->readFlag();
   f.placementBandHeight = readS32(stream);
   stream->readColorF(f.placementColour);

   setTransform(transform);
   // A zero region is a hard cut: its gradient is taken as infinite only where it is used.
   mFadeInGradient = f.fadeInRegion != 0.0f ? 1.0f / f.fadeInRegion : 0.0f;
   // With the defaults, a fade-in region of 10 units gives a gradient of 0.1 and a fade-out region
   // of 1 unit gives 1.0.
   mFadeOutGradient = f.fadeOutRegion != 0.0f ? 1.0f / f.fadeOutRegion : 0.0f;
   loadFoliageTexture("fxFoliageReplicator::unpackUpdate");
   // The culler has its own copy of the height, which would go stale if it were not refreshed with
   // the settings.
   mFrustumRenderSet.debugBoxHeight = f.debugBoxHeight;

   // Before replication has started, the settings are only stored, and the signal or
   // StartFoliageReplication does the first placing. Afterwards any settings update places all the
   // foliage again, whichever value changed.
   if (mClientReplicationStarted)
   {
      replicateFoliage();
      mStateBlocksDirty = true;
   }
   // Only a change of UseTrueBillboards needs the shader set up again. Ahead of onAdd the step is
   // skipped, because onAdd calls SetupShader itself.
   if (isProperlyAdded() && oldTrueBillboards != f.useTrueBillboards)
      SetupShader();
}

// --- StartFoliageReplication --------------------------------------------------------------------------------

ConsoleFunction(StartFoliageReplication, void, 1, 1, "StartFoliageReplication()")
{
   SimSet* set = Sim::getfxFoliageSet();
   if (!set)
   {
      Con::warnf("fxFoliageReplicator - Cannot locate the 'fxFoliageSet', this is bad!");
      return;
   }
   U32 count = 0;
   for (U32 i = 0; i < set->size(); ++i)
   {
      // The set can hold server objects as well when both sides run in one process; they are
      // skipped, as is anything of another class.
      auto* foliage = dynamic_cast<fxFoliageReplicator*>(set->at(i));
      if (!foliage || !foliage->isClientObject())
         continue;
      // With the mark set, later settings updates place the foliage again by themselves.
      foliage->setClientReplicationStarted();
      foliage->replicateFoliage();
      ++count;
   }
   Con::printf("fxFoliageReplicator - replicated client foliage for %d objects", count);
}
