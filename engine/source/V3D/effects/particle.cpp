// ParticleData: fields, validation, the wire form, the client's texture and animation tables, and what a
// new particle takes from its datablock.
#include "V3D/effects/particle.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "core/stringTable.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mRandom.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"

#include <cstring>

// Describes particles from script to screen. onAdd corrects or refuses field values, packData and
// unpackData carry them in reduced precision, and preload on a client loads the texture and builds
// the frame and UV tables. initializeParticle then copies motion, lifetime and spin into each new
// particle. The later steps lean on the limits set earlier: the lifetime arithmetic needs onAdd's
// range, and the tables need the grid check in preload.
IMPLEMENT_CO_DATABLOCK_V1(ParticleData);

namespace
{
   constexpr F32 MaxDrag = 5.0f;      // drag travels as a fraction of this
   constexpr F32 MaxGravity = 10.0f;  // gravity as a signed fraction of this
   constexpr F32 MaxSize = 50.0f;     // key sizes as a fraction of this
   constexpr F32 SpinOffset = 1000.0f;
   constexpr S32 SpinBits = 11;       // spin bounds travel as (value + 1000) in 11 bits
   constexpr F32 SpinLimit = 10000.0f;

   bool isEmpty(const char* text) { return !text || !text[0]; }

}

// Splits at runs of spaces and tabs, so leading, doubled and trailing blanks give no empty
// entries. Null gives an empty list.
Vector<String> splitParticleList(const char* text)
{
   Vector<String> out;
   if (!text)
      return out;
   const char* p = text;
   while (*p)
   {
      while (*p == ' ' || *p == '\t')
         ++p;
      const char* start = p;
      while (*p && *p != ' ' && *p != '\t')
         ++p;
      if (p > start)
         out.push_back(String(start, dsize_t(p - start)));
   }
   return out;
}

ParticleData::ParticleData()
{
   // Corners run from (0, 0) along v, across, and back: entries 0 and 1 form the left edge, 3 and
   // 2 the right. buildUVTable relies on this order.
   texCoords[0].set(0.0f, 0.0f);
   texCoords[1].set(0.0f, 1.0f);
   texCoords[2].set(1.0f, 1.0f);
   texCoords[3].set(1.0f, 0.0f);
   for (U32 i = 0; i < PDC_NUM_KEYS; ++i)
   {
      colors[i].set(1.0f, 1.0f, 1.0f, 1.0f);
      sizes[i] = 1.0f;
   }
   // Key 1 ends the particle's life at 1.0, and the last two lie beyond it. packData therefore
   // sends two keys for untouched times.
   times[0] = 0.0f;
   times[1] = 1.0f;
   times[2] = 2.0f;
   times[3] = 2.0f;
}

ParticleData::~ParticleData()
{
   // The table is allocated by buildUVTable and owned by this datablock.
   delete[] animTexUVs;
}

// One unregistered instance with the constructor's values, made on first use and never deleted.
// packData omits values equal to it and unpackData restores them from it, so both ends must be
// built with the same defaults.
const ParticleData& ParticleData::defaults()
{
   static const ParticleData* instance = new ParticleData;
   return *instance;
}

void ParticleData::initPersistFields()
{
   addField("dragCoefficient", TypeF32, Offset(dragCoefficient, ParticleData));
   addField("windCoefficient", TypeF32, Offset(windCoefficient, ParticleData));
   addField("gravityCoefficient", TypeF32, Offset(gravityCoefficient, ParticleData));
   addField("inheritedVelFactor", TypeF32, Offset(inheritedVelFactor, ParticleData));
   addField("constantAcceleration", TypeF32, Offset(constantAcceleration, ParticleData));
   addField("lifetimeMS", TypeS32, Offset(lifetimeMS, ParticleData));
   addField("lifetimeVarianceMS", TypeS32, Offset(lifetimeVarianceMS, ParticleData));
   addField("spinSpeed", TypeF32, Offset(spinSpeed, ParticleData));
   addField("spinRandomMin", TypeF32, Offset(spinRandomMin, ParticleData));
   addField("spinRandomMax", TypeF32, Offset(spinRandomMax, ParticleData));
   addField("useInvAlpha", TypeBool, Offset(useInvAlpha, ParticleData));
   addField("animateTexture", TypeBool, Offset(animateTexture, ParticleData));
   addField("framesPerSec", TypeS32, Offset(framesPerSec, ParticleData));
   addField("textureCoords", TypePoint2F, Offset(texCoords, ParticleData), 4);
   addField("animTexTiling", TypePoint2I, Offset(animTexTiling, ParticleData));
   addField("animTexFrames", TypeString, Offset(animTexFramesString, ParticleData));
   addField("textureName", TypeFilename, Offset(textureName, ParticleData));
   // Writes the same member as textureName, so whichever of the two is set last wins.
   addField("animTexName", TypeFilename, Offset(textureName, ParticleData));
   addField("colors", TypeColorF, Offset(colors, ParticleData), PDC_NUM_KEYS);
   addField("sizes", TypeF32, Offset(sizes, ParticleData), PDC_NUM_KEYS);
   addField("times", TypeF32, Offset(times, ParticleData), PDC_NUM_KEYS);
   Parent::initPersistFields();
}

//-----------------------------------------------------------------------------
// Validation

bool ParticleData::onAdd()
{
   if (!Parent::onAdd())
      return false;

   const char* name = getName() ? getName() : "";
   if (dragCoefficient < 0.0f)
   {
      Con::warnf("ParticleData(%s) drag coeff less than 0", name);
      dragCoefficient = 0.0f;
   }
   if (lifetimeMS < 1)
   {
      Con::warnf("ParticleData(%s) lifetime < 1 ms", name);
      lifetimeMS = 1;
   }
   // A negative variance would turn into a huge unsigned modulo and lives of days.
   if (lifetimeVarianceMS < 0)
   {
      Con::warnf("ParticleData(%s) lifetimeVariance < 0", name);
      lifetimeVarianceMS = 0;
   }
   // Must follow the lifetime check. A lifetime of 1000 with a variance of 1500 gets 999, so the
   // shortest life is 1 ms; with a lifetime raised to 1 the variance becomes 0.
   if (lifetimeVarianceMS >= lifetimeMS)
   {
      Con::warnf("ParticleData(%s) lifetimeVariance >= lifetime", name);
      lifetimeVarianceMS = lifetimeMS - 1;
   }
   // Unlike the corrections above, values beyond the spin limit refuse the whole datablock.
   if (spinSpeed > SpinLimit || spinSpeed < -SpinLimit)
   {
      Con::warnf("ParticleData(%s) spinSpeed invalid", name);
      return false;
   }
   if (spinRandomMin > SpinLimit || spinRandomMin < -SpinLimit)
   {
      Con::warnf("ParticleData(%s) spinRandomMin invalid", name);
      spinRandomMin = -360.0f;
      return false;
   }
   if (spinRandomMax > SpinLimit || spinRandomMax < -SpinLimit)
   {
      Con::warnf("ParticleData(%s) spinRandomMax invalid", name);
      spinRandomMax = 360.0f;
      return false;
   }
   if (spinRandomMax < spinRandomMin)
   {
      Con::warnf("ParticleData(%s) spinRandomMin greater than spinRandomMax", name);
      spinRandomMin = spinRandomMax - (spinRandomMin - spinRandomMax);
      return false;
   }
   if (framesPerSec > 255)
   {
      Con::warnf("ParticleData(%s) framesPerSec > 255, too high", name);
      framesPerSec = 255;
      return false;
   }

   // The first key is pinned to birth and the rest may not go backwards. Each is compared with its
   // already corrected neighbour: 0, 0.6, 0.4, 1 becomes 0, 0.6, 0.6, 1.
   times[0] = 0.0f;
   for (U32 i = 1; i < PDC_NUM_KEYS; ++i)
      if (times[i] < times[i - 1])
      {
         Con::warnf("ParticleData(%s) times[%d] < times[%d]", name, S32(i), S32(i - 1));
         times[i] = times[i - 1];
      }

   if (animateTexture)
   {
      const S32 x = animTexTiling.x;
      const S32 y = animTexTiling.y;
      if (x <= 0 || y <= 0)
      {
         Con::warnf("ParticleData(%s) bad value(s) for animTexTiling [%d or %d <= 0], invalid datablock", name, x, y);
         return false;
      }
      // Multiplied in 64 bits because two large sides, such as 65536 by 65536, overflow 32 bits
      // and could slip under the limit.
      if (S64(x) * S64(y) > PDC_MAX_TEX)
      {
         Con::warnf("ParticleData(%s) bad values for animTexTiling [%d*%d > %d], invalid datablock", name, x, y,
                    PDC_MAX_TEX);
         return false;
      }
      // A list of blanks would leave no frame at all to show.
      if (splitParticleList(animTexFramesString).empty())
      {
         Con::warnf("ParticleData(%s) no animTexFrames, invalid datablock", name);
         return false;
      }
      // unpackData reads the list into a buffer of 256 characters, which leaves 255 and the
      // terminator.
      if (dStrlen(animTexFramesString) > 255)
      {
         Con::errorf("ParticleData(%s) animTexFrames string too long [> 255 chars]", name);
         return false;
      }
   }

   // What the wire cannot carry arrives altered on clients: say so, keep the value here.
   if (dragCoefficient > MaxDrag)
      Con::warnf("ParticleData(%s) dragCoefficient above %g reaches clients as %g", name, MaxDrag, MaxDrag);
   // Eleven bits hold 0 to 2047, so after the offset of 1000 the bounds can carry -1000 to 1047.
   const F32 spinLow = -SpinOffset, spinHigh = F32((1 << SpinBits) - 1) - SpinOffset;
   if (spinRandomMin < spinLow || spinRandomMax > spinHigh)
      Con::warnf("ParticleData(%s) spinRandomMin and spinRandomMax reach clients only within [%g, %g]", name,
                 spinLow, spinHigh);
   for (U32 i = 0; i < PDC_NUM_KEYS; ++i)
      if (sizes[i] > MaxSize)
      {
         Con::warnf("ParticleData(%s) sizes[%d] above %g reaches clients altered", name, S32(i), MaxSize);
         // One warning per datablock is enough, however many keys are too large.
         break;
      }
   return true;
}

//-----------------------------------------------------------------------------
// Wire form

void ParticleData::packData(BitStream* stream)
{
   // unpackData reads the same fields in the same order and bit widths; any change here must be
   // made there too.
   Parent::packData(stream);
   const ParticleData& def = defaults();

   // Sent as a fraction of the maximum: a drag of 2.5 goes out as 0.5 and is multiplied by 5 on
   // arrival.
   stream->writeFloat(dragCoefficient / MaxDrag, 10);
   if (stream->writeFlag(windCoefficient != def.windCoefficient))
      stream->write(windCoefficient);
   // Compared with 0 and not with the defaults, and unpackData accordingly sets 0 when the flag is
   // clear.
   if (stream->writeFlag(gravityCoefficient != 0.0f))
      stream->writeSignedFloat(gravityCoefficient / MaxGravity, 12);
   stream->writeFloat(inheritedVelFactor, 9);
   if (stream->writeFlag(constantAcceleration != def.constantAcceleration))
      stream->write(constantAcceleration);
   // onAdd has made both values non-negative, so the unsigned cast does not change them.
   stream->write(U32(lifetimeMS));
   stream->write(U32(lifetimeVarianceMS));
   if (stream->writeFlag(spinSpeed != def.spinSpeed))
      stream->write(spinSpeed);
   if (stream->writeFlag(spinRandomMin != def.spinRandomMin || spinRandomMax != def.spinRandomMax))
   {
      // Both bounds travel if either differs. Fractions are cut off after the offset is added:
      // -90.5 becomes 909 and arrives as -91.
      stream->writeInt(S32(spinRandomMin + SpinOffset), SpinBits);
      stream->writeInt(S32(spinRandomMax + SpinOffset), SpinBits);
   }
   stream->writeFlag(useInvAlpha);

   // The index of the last key to send, not the number of keys. Times 0, 0.5, 1, 2 give 2, so
   // three keys go out; later ones lie past the end of life. If no time reaches 1, all four are
   // sent.
   S32 count = 3;
   for (S32 i = 0; i < S32(PDC_NUM_KEYS); ++i)
      if (times[i] >= 1.0f)
      {
         count = i;
         break;
      }
   // Two bits are enough, as the index runs from 0 to 3.
   stream->writeInt(count, 2);
   for (S32 i = 0; i <= count; ++i)
   {
      stream->writeFloat(colors[i].red, 7);
      stream->writeFloat(colors[i].green, 7);
      stream->writeFloat(colors[i].blue, 7);
      stream->writeFloat(colors[i].alpha, 7);
      stream->writeFloat(sizes[i] / MaxSize, 14);
      stream->writeFloat(times[i], 8);
   }

   if (stream->writeFlag(!isEmpty(textureName)))
      stream->writeString(textureName);
   for (const Point2F& c : texCoords)
   {
      stream->write(c.x);
      stream->write(c.y);
   }
   if (stream->writeFlag(animateTexture))
   {
      if (stream->writeFlag(!isEmpty(animTexFramesString)))
         stream->writeString(animTexFramesString);
      stream->write(U32(animTexTiling.x));
      stream->write(U32(animTexTiling.y));
      // Eight bits match the limit of 255 that onAdd puts on the frame rate.
      stream->writeInt(S32(framesPerSec), 8);
   }
}

void ParticleData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   const ParticleData& def = defaults();

   dragCoefficient = stream->readFloat(10) * MaxDrag;
   // The default is set first, so a clear flag leaves a defined value even if this object held
   // another before.
   windCoefficient = def.windCoefficient;
   if (stream->readFlag())
      stream->read(&windCoefficient);
   gravityCoefficient = stream->readFlag() ? stream->readSignedFloat(12) * MaxGravity : 0.0f;
   inheritedVelFactor = stream->readFloat(9);
   constantAcceleration = def.constantAcceleration;
   if (stream->readFlag())
      stream->read(&constantAcceleration);
   U32 lifetime = 0, variance = 0;
   stream->read(&lifetime);
   stream->read(&variance);
   lifetimeMS = S32(lifetime);
   lifetimeVarianceMS = S32(variance);
   spinSpeed = def.spinSpeed;
   if (stream->readFlag())
      stream->read(&spinSpeed);
   spinRandomMin = def.spinRandomMin;
   spinRandomMax = def.spinRandomMax;
   if (stream->readFlag())
   {
      spinRandomMin = F32(stream->readInt(SpinBits)) - SpinOffset;
      spinRandomMax = F32(stream->readInt(SpinBits)) - SpinOffset;
   }
   useInvAlpha = stream->readFlag();

   const S32 count = stream->readInt(2);
   // Keys after the last one sent are not touched. On a freshly built datablock they hold the
   // constructor's values, whose times lie past the end of life.
   for (S32 i = 0; i <= count; ++i)
   {
      colors[i].red = stream->readFloat(7);
      colors[i].green = stream->readFloat(7);
      colors[i].blue = stream->readFloat(7);
      colors[i].alpha = stream->readFloat(7);
      sizes[i] = stream->readFloat(14) * MaxSize;
      times[i] = stream->readFloat(8);
   }

   char buffer[256];
   textureName = StringTable::insert("");
   if (stream->readFlag())
   {
      stream->readString(buffer);
      // The buffer is local and reused for the frame list, so the text is interned before the
      // pointer is kept.
      textureName = StringTable::insert(buffer);
   }
   for (Point2F& c : texCoords)
   {
      stream->read(&c.x);
      stream->read(&c.y);
   }
   animateTexture = stream->readFlag();
   // With animation off, the grid, frame list and frame rate are not in the stream and keep their
   // values.
   if (animateTexture)
   {
      animTexFramesString = StringTable::insert("");
      if (stream->readFlag())
      {
         stream->readString(buffer);
         animTexFramesString = StringTable::insert(buffer);
      }
      U32 x = 0, y = 0;
      stream->read(&x);
      stream->read(&y);
      // A count too large for a signed value turns negative here and is caught by the grid check
      // in preload.
      animTexTiling.set(S32(x), S32(y));
      framesPerSec = U32(stream->readInt(8));
   }
}

//-----------------------------------------------------------------------------
// Client resources

bool ParticleData::loadTexture(const char* caller, S32 line)
{
   const String desc = String::ToString("%s() - textureHandle (line %d)", caller, line);
   // Shared by preload and reload; the caller and line only label the texture handle.
   return textureHandle.set(textureName, &GFXDefaultStaticDiffuseProfile, desc);
}

bool ParticleData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // Textures and tables serve drawing only, so a server stops here.
   if (server)
      return true;

   bool error = false;
   if (!isEmpty(textureName) && !loadTexture("ParticleData::preload", 343))
   {
      errorStr = String::ToString("Missing particle texture: %s", textureName);
      // A missing texture is remembered but does not stop the tables from being built; the failure
      // is returned at the end.
      error = true;
   }

   if (animateTexture)
   {
      // A packet may carry any grid: the tables below index by it.
      const S32 x = animTexTiling.x, y = animTexTiling.y;
      if (x <= 0 || y <= 0 || S64(x) * S64(y) > PDC_MAX_TEX)
      {
         errorStr = String::ToString("ParticleData(%s) bad value(s) for animTexTiling [%d*%d], invalid datablock",
                                     getName() ? getName() : "", x, y);
         return false;
      }
      // The grid check above must come first: the frame table takes a remainder by the tile count,
      // and the UV table divides by both sides.
      if (!buildFrameTable(errorStr))
         return false;
      buildUVTable();
   }
   return !error;
}

bool ParticleData::buildFrameTable(String& errorStr)
{
   const char* name = getName() ? getName() : "";
   const S32 tiles = animTexTiling.x * animTexTiling.y;
   // Frames are stored as their place in the grid, so that a list may count past the end and wrap.
   auto store = [&](S64 value) { animTexFrames.push_back(U8(((value % tiles) + tiles) % tiles)); };

   animTexFrames.clear();
   for (const String& token : splitParticleList(animTexFramesString))
   {
      const char* text = token.utf8();
      // A token with a dash is a range with both ends included, and it may run down: 3-6 gives 3,
      // 4, 5, 6 and 6-3 the reverse.
      if (const char* minus = dStrchr(text, '-'))
      {
         const String first(text, dsize_t(minus - text));
         const S64 a = dAtoi(first.utf8());
         const S64 b = dAtoi(minus + 1);
         // Worked out in 64 bits, so ends far apart cannot overflow the difference.
         const S64 length = (b >= a ? b - a : a - b) + 1;
         // Tested before the loop, since a few characters such as 0-2000000000 would otherwise ask
         // for two billion entries.
         if (length > MaxFrameRange)
         {
            errorStr = String::ToString("ParticleData(%s) animTexFrames range %s longer than %d frames", name, text,
                                        MaxFrameRange);
            animTexFrames.clear();
            return false;
         }
         const S64 step = b >= a ? 1 : -1;
         // The end is tested after storing, so the last frame is included and a range such as 4-4
         // still gives one. Values past the grid wrap: with 16 tiles, 18 is stored as 2.
         for (S64 v = a;; v += step)
         {
            store(v);
            if (v == b)
               break;
         }
      }
      else
         store(dAtoi(text));
   }
   numFrames = animTexFrames.size();
   if (numFrames == 0)
   {
      errorStr = String::ToString("ParticleData(%s) no animTexFrames, invalid datablock", name);
      return false;
   }
   return true;
}

void ParticleData::buildUVTable()
{
   const S32 x = animTexTiling.x, y = animTexTiling.y;
   delete[] animTexUVs;
   // The table holds tile corners, one more than the tiles in each direction: a grid of 4 by 2
   // needs 5 * 3 = 15 points. The old table is freed first, so preload may run again.
   animTexUVs = new Point2F[(x + 1) * (y + 1)];

   const F32 fx = F32(x), fy = F32(y);
   // The left edge runs from corner 0 to 1 and the right from corner 3 to 2, each in y steps. Rows
   // are then divided between the two edges, so a turned or skewed quad is tiled correctly as
   // well.
   const Point2F leftStep((texCoords[1].x - texCoords[0].x) / fy, (texCoords[1].y - texCoords[0].y) / fy);
   const Point2F rightStep((texCoords[2].x - texCoords[3].x) / fy, (texCoords[2].y - texCoords[3].y) / fy);
   Point2F left = texCoords[0];
   Point2F right = texCoords[3];
   for (S32 j = 0; j <= y; ++j)
   {
      const Point2F step((right.x - left.x) / fx, (right.y - left.y) / fx);
      Point2F at = left;
      for (S32 i = 0; i <= x; ++i)
      {
         // Rows follow one another: in a grid 4 wide, corner 2 of row 1 is at 1 * 5 + 2 = 7.
         // Neighbouring tiles share their corners.
         animTexUVs[j * (x + 1) + i] = at;
         at.x += step.x;
         at.y += step.y;
      }
      left.x += leftStep.x;
      left.y += leftStep.y;
      right.x += rightStep.x;
      right.y += rightStep.y;
   }
}

// Reloads the texture alone and leaves the frame and UV tables as they are. No texture name counts
// as success and leaves errorBuffer unwritten; otherwise the buffer must really hold 256
// characters, as the size is not checked.
bool ParticleData::reload(char errorBuffer[256])
{
   if (isEmpty(textureName))
      return true;
   if (!loadTexture("ParticleData::reload", 468))
   {
      dSprintf(errorBuffer, 256, "Missing particle texture: %s", textureName);
      return false;
   }
   return true;
}

ConsoleMethod(ParticleData, reload, void, 2, 2, "(void)Reloads this particle")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   char errorBuffer[256] = "";
   object->reload(errorBuffer);
}

//-----------------------------------------------------------------------------
// A new particle

void ParticleData::initializeParticle(Particle* p, const Point3F& inheritVelocity)
{
   p->dataBlock = this;
   // Adds to the velocity the particle already has, so the caller must set that first.
   p->vel += inheritVelocity * inheritedVelFactor;
   // Taken after the inherited part is added, so the acceleration follows the full starting
   // velocity.
   p->acc = p->vel * constantAcceleration;
   p->totalLifetime = U32(lifetimeMS);
   if (lifetimeVarianceMS != 0)
   {
      const U32 variance = U32(lifetimeVarianceMS);
      // The remainder spans both sides of the mean: a variance of 200 gives 0 to 400, less 200, so
      // a lifetime of 1000 becomes 800 to 1200. A negative offset wraps as unsigned and wraps back
      // in the sum, which holds because the variance is below the lifetime.
      p->totalLifetime += (globalRandom.randI() % (2 * variance + 1)) - variance;
   }
   // The random value between the bounds is a factor on spinSpeed: with speed 1, bounds -90 and 90
   // and a draw of 0.75, the spin is -90 + 0.75 * 180 = 45. A spinSpeed of 0 cancels the random
   // part too.
   p->spinSpeed = spinSpeed * (spinRandomMin + globalRandom.randF() * (spinRandomMax - spinRandomMin));
}
