// Particles on the CPU: advancing 10k and 100k live particles, filling their camera-facing quads into a
// vertex buffer, and a burst of 1,000 into an emitter whose pool has already grown, beside OGRE 1.12's
// ParticleSystem on the same counts (ParticleFX's point emitter, the billboard renderer writing a
// BillboardSet into software buffers, no render system).
//
// Both sides do alike per particle: ours integrates drag, gravity and wind and interpolates four colour and
// size keys; OGRE's runs a LinearForce (gravity), a ColourInterpolator (four keys) and a Scaler. Our quads
// go through the null device (its lock hands out fresh memory, as a dynamic buffer's discard does); OGRE's
// into DefaultHardwareBufferManager's system-memory buffers. Neither side sorts.
//
// It prints its own table: particles or quads per millisecond, and our rate over OGRE's.
#include "V3D/effects/particle.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/frameAllocator.h"
#include "math/mRandom.h"

#include "ogreParticleWorld.h"

#include <OGRE/OgreParticleAffector.h>
#include <OGRE/OgreParticleEmitter.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
   using benchTiming::bestMsPerRun;
   using benchTiming::RatioRow;
   constexpr F32 FrameSeconds = 0.016f;
   constexpr S32 BurstCount = 1000;
   /// OGRE counts the particles an emitter makes in one update in 16 bits: a larger burst is split.
   constexpr size_t OgreBurstLimit = 65535;

   // ---- ours
   class OurSide
   {
   public:
      OurSide()
      {
         mCleanup = new SimGroup;
         mCleanup->registerObjectNamed("ClientMissionCleanup");
         globalRandom.setSeed(1);
         ParticleEmitter::windVelocity.set(0.5f, 0.0f, 0.0f);
         // The timed runs advance thousands of 16 ms frames: a life of about 28 hours outlasts them all, so
         // that every run advances the particles it counts.
         Con::evaluate("datablock ParticleData(BenchParticle) { lifetimeMS = 100000000; dragCoefficient = 0.5;"
                       " gravityCoefficient = 0.2; windCoefficient = 1;"
                       " colors[0] = \"1 1 1 1\"; colors[1] = \"1 0.5 0 1\"; colors[2] = \"0.5 0 0 1\";"
                       " colors[3] = \"0 0 0 0\"; sizes[0] = 0.5; sizes[1] = 1; sizes[2] = 1.5; sizes[3] = 2;"
                       " times[0] = 0; times[1] = 0.3; times[2] = 0.6; times[3] = 1; };");
         Con::evaluate("datablock ParticleData(BenchShortParticle : BenchParticle) { lifetimeMS = 100; };");
         mLong = emitterData("BenchEmitter", "BenchParticle");
         mShort = emitterData("BenchShortEmitter", "BenchShortParticle");
      }
      ~OurSide()
      {
         if (mCleanup && !mCleanup->isRemoved())
            mCleanup->deleteObject();
         for (const char* name : {"BenchEmitter", "BenchShortEmitter", "BenchParticle", "BenchShortParticle"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
      }

      /// An emitter holding `live` particles that live 100 s (or 100 ms when shortLived).
      ParticleEmitter* emitterWith(S32 live, bool shortLived = false)
      {
         ParticleEmitter* emitter = new ParticleEmitter;
         emitter->onNewDataBlock(shortLived ? mShort : mLong);
         emitter->registerObject();
         if (live > 0)
            emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 1), 1.0f, Point3F(0, 0, 0), live);
         return emitter;
      }

   private:
      static ParticleEmitterData* emitterData(const char* name, const char* particle)
      {
         Con::evaluate((std::string("datablock ParticleEmitterData(") + name + ") { particles = \"" + particle +
                        "\"; ejectionPeriodMS = 1; ejectionVelocity = 2; velocityVariance = 1; thetaMax = 90; };")
                          .c_str());
         ParticleEmitterData* data = nullptr;
         Sim::findObject(name, data);
         String error;
         if (!data || !data->preload(false, error))
            std::fprintf(stderr, "particles bench: %s did not load\n", name);
         return data;
      }

      SimGroup* mCleanup = nullptr;
      ParticleEmitterData* mLong = nullptr;
      ParticleEmitterData* mShort = nullptr;
   };

   // ---- OGRE's
   class OgreSide : public OgreParticleWorld
   {
   public:
      OgreSide() : OgreParticleWorld(SKELMORE_BENCH_OGRE_PLUGIN_DIR) {}

      /// A system of `quota` particles with its point emitter off; burst() or fill() turns it on.
      Ogre::ParticleSystem* system(size_t quota)
      {
         Ogre::ParticleSystem* ps = createSystem(quota);
         Ogre::ParticleEmitter* point = ps->addEmitter("Point");
         point->setDirection(Ogre::Vector3(0, 0, 1));
         point->setAngle(Ogre::Degree(90));
         point->setParticleVelocity(1.0f, 3.0f);
         point->setTimeToLive(100000.0f);
         point->setEmissionRate(0.0f);
         Ogre::ParticleAffector* force = ps->addAffector("LinearForce");
         force->setParameter("force_vector", "0.5 0 -1.96");
         Ogre::ParticleAffector* colours = ps->addAffector("ColourInterpolator");
         const char* keys[4][2] = {{"0", "1 1 1 1"}, {"0.3", "1 0.5 0 1"}, {"0.6", "0.5 0 0 1"}, {"1", "0 0 0 0"}};
         for (int i = 0; i < 4; ++i)
         {
            colours->setParameter("time" + std::to_string(i), keys[i][0]);
            colours->setParameter("colour" + std::to_string(i), keys[i][1]);
         }
         ps->addAffector("Scaler")->setParameter("rate", "0.5");
         return ps;
      }
      /// Ejects count particles from the point emitter: in one update, or in as few as OGRE's 16-bit
      /// emission count allows.
      static void burst(Ogre::ParticleSystem* ps, size_t count)
      {
         Ogre::ParticleEmitter* point = ps->getEmitter(0);
         for (size_t left = count; left > 0;)
         {
            const size_t now = std::min(left, OgreBurstLimit);
            point->setEmissionRate(Ogre::Real(now) / FrameSeconds);
            ps->_update(FrameSeconds);
            left -= now;
         }
         point->setEmissionRate(0.0f);
      }
   };
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   new GFXNullDevice;

   std::vector<RatioRow> rows;
   {
      OurSide ours;
      OgreSide ogre;

      for (S32 live : {10000, 100000})
      {
         ParticleEmitter* emitter = ours.emitterWith(live);
         Ogre::ParticleSystem* ps = ogre.system(size_t(live));
         OgreSide::burst(ps, size_t(live));
         if (emitter->getParticleCount() != live || ps->getNumParticles() != size_t(live))
            std::fprintf(stderr, "particles bench: %d live asked, ours %d, OGRE's %zu\n", live,
                         emitter->getParticleCount(), ps->getNumParticles());

         const double oursAdvance = bestMsPerRun([&] { emitter->advanceTime(FrameSeconds); });
         const double ogreAdvance = bestMsPerRun([&] { ps->_update(FrameSeconds); });
         // A rate is only worth its count if every particle lived through every timed run.
         if (emitter->getParticleCount() != live || ps->getNumParticles() != size_t(live))
            std::fprintf(stderr, "particles bench: after advancing %dk, ours %d live, OGRE's %zu\n", live / 1000,
                         emitter->getParticleCount(), ps->getNumParticles());
         rows.push_back({"advance, " + std::to_string(live / 1000) + "k live", live / oursAdvance,
                         live / ogreAdvance, "particles/ms"});

         GFX->setWorldMatrix(MatrixF(true));
         const Point3F camPos(0, -10, 0);
         const ColorF ambient(1, 1, 1, 1);
         const double oursFill = bestMsPerRun([&] { emitter->copyToVB(camPos, ambient); });
         const double ogreFill = bestMsPerRun([&] { ogre.fillQuads(ps); });
         rows.push_back({"quads filled, " + std::to_string(live / 1000) + "k live", live / oursFill,
                         live / ogreFill, "quads/ms"});
         std::printf("  %dk live: our pool holds %d particles\n", live / 1000, emitter->getPoolCapacity());

         emitter->deleteObject();
         ogre.destroy(ps);
      }

      // A burst into an emitter whose earlier particles have died: the pool (ours) and the quota (OGRE's)
      // are in place, so what is timed is ejection itself.
      ParticleEmitter* emitter = ours.emitterWith(BurstCount, true);
      Ogre::ParticleSystem* ps = ogre.system(BurstCount);
      const double oursBurst = bestMsPerRun(
         [&] { emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 1), 1.0f, Point3F(0, 0, 0), BurstCount); },
         [&] { emitter->advanceTime(0.5f); });
      const double ogreBurst = bestMsPerRun([&] { OgreSide::burst(ps, BurstCount); }, [&] { ps->clear(); });
      if (emitter->getParticleCount() != BurstCount || ps->getNumParticles() != size_t(BurstCount))
         std::fprintf(stderr, "particles bench: burst of %d gave ours %d, OGRE's %zu\n", BurstCount,
                      emitter->getParticleCount(), ps->getNumParticles());
      rows.push_back({"burst of 1,000", BurstCount / oursBurst, BurstCount / ogreBurst, "particles/ms"});
      emitter->deleteObject();
      ogre.destroy(ps);
   }

   benchTiming::printRatioTable(rows);

   GFXDevice::destroy();
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return 0;
}
