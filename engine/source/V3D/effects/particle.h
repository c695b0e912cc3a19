// ParticleData: one kind of particle (how it moves, lives, spins, changes colour and size, and which texture
// or animated strip it shows), and Particle, the plain record of one live particle.
//
// The datablock is declared by scripts, validated when it registers, sent once to every client and, on a
// client, loads its texture and builds its frame and texture-coordinate tables in preload.
#pragma once

#include "console/objects/simDatablock.h"
#include "core/color.h"
#include "core/util/tVector.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class ParticleData;

/// The words of a datablock's list text (frame lists, particle names), split at spaces and tabs.
Vector<String> splitParticleList(const char* text);

/// One particle, kept in an emitter's pool blocks and linked into its live list or its free list.
struct Particle
{
   Point3F pos;
   Point3F vel;
   Point3F acc;
   Point3F orientDir;
   U32 totalLifetime = 0;
   ParticleData* dataBlock = nullptr;
   U32 currentAge = 0;
   ColorF color;
   F32 size = 0.0f;
   F32 spinSpeed = 0.0f;
   Particle* next = nullptr;
};

class ParticleData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   static constexpr U32 PDC_NUM_KEYS = 4;
   /// Largest animation grid (columns times rows).
   static constexpr S32 PDC_MAX_TEX = 256;
   /// Longest range a frame list may name; frame lists come from the network.
   static constexpr S32 MaxFrameRange = 4096;

   ParticleData();
   ~ParticleData() override;

   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorStr) override;
   /// Loads the texture again; false with the message in errorBuffer (256 bytes) when it is missing.
   bool reload(char errorBuffer[256]);

   /// Fills what this datablock decides of a new particle, whose position, velocity and age the emitter
   /// has set; draws its lifetime variance and spin from the global generator.
   void initializeParticle(Particle* p, const Point3F& inheritVelocity);

   /// The process-wide instance with the constructor's values that packets compare against.
   static const ParticleData& defaults();

   static void initPersistFields();
   DECLARE_CONOBJECT(ParticleData);

   F32 dragCoefficient = 0.0f;
   F32 windCoefficient = 1.0f;
   F32 gravityCoefficient = 0.0f;
   F32 inheritedVelFactor = 0.0f;
   F32 constantAcceleration = 0.0f;
   S32 lifetimeMS = 1000;
   S32 lifetimeVarianceMS = 0;
   F32 spinSpeed = 1.0f;
   F32 spinRandomMin = 0.0f;
   F32 spinRandomMax = 0.0f;
   bool useInvAlpha = false;
   bool animateTexture = false;
   U32 framesPerSec = 1;
   Point2F texCoords[4];
   Point2I animTexTiling = Point2I(0, 0);
   const char* animTexFramesString = nullptr;
   const char* textureName = nullptr;
   ColorF colors[PDC_NUM_KEYS];
   F32 sizes[PDC_NUM_KEYS];
   F32 times[PDC_NUM_KEYS];

   // Built by preload on clients.
   U32 numFrames = 1;
   Vector<U8> animTexFrames;
   Point2F* animTexUVs = nullptr;
   GFXTexHandle textureHandle;

private:
   /// Loads textureName into the handle; false when it names a file no texture comes from.
   bool loadTexture(const char* caller, S32 line);
   /// The frame table from the frame list; false with the reason in errorStr.
   bool buildFrameTable(String& errorStr);
   void buildUVTable();
};
