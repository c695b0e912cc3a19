// Precipitation's frame on the CPU for 10,000 and 100,000 drops: advancing them with their wrap around the
// camera's box, and filling their quads batch by batch into the vertex buffer, beside OGRE 1.12's
// ParticleSystem keeping as many billboards falling through the same box.
//
// Ours: a client Precipitation of the default box (200 × 200 × 100 before the camera), drops falling 1.5 to 2
// units a 32 ms tick, no collision (cut-off rays are not part of the frame timed here), no turbulence; a
// frame is simulate (fall, wrap, respawn at the top) and interpolateTick, then drawQuads through the null
// device (its lock hands out fresh memory, as a dynamic buffer's discard does), drops stretched by their
// motion and the camera's velocity. OGRE's: a box emitter at the top of the same box ejects particles
// straight down at the same speeds, living as long as a drop takes to fall through the box, at the rate
// that keeps the count; a frame is _update(0.032) (ageing, expiry, emission, movement) and the billboard
// renderer's fill with oriented_self billboards (each quad turned to its own direction), into
// DefaultHardwareBufferManager's system-memory buffers. Ours writes position and texture coordinates a
// vertex, OGRE's colour as well. Ours writes quads only for the drops in the view cone simulate marks
// (nearly 60% of the box here), OGRE's for every billboard: the fill rows count quads written, the
// others the drops held.
//
// It prints its own table: drops or quads per millisecond, and our rate over OGRE's.
#include "V3D/effects/precipitation.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/frameAllocator.h"
#include "math/mRandom.h"

#include "ogreParticleWorld.h"

#include <OGRE/OgreParticleEmitter.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
   using benchTiming::bestMsPerRun;
   using benchTiming::RatioRow;
   constexpr F32 TickSeconds = 0.032f;
   constexpr F32 MinSpeed = 1.5f; ///< units a tick
   constexpr F32 MaxSpeed = 2.0f;
   const Point3F CamPos(0.0f, -10.0f, 0.0f);
   const Point3F LookDir(0.0f, 1.0f, 0.0f);
   const Point3F CamVel(2.0f, 0.0f, 0.0f);

   // ---- ours
   class BenchPrecipitation : public Precipitation
   {
   public:
      BenchPrecipitation() { mNetFlags |= IsGhost; }
   };

   class OurSide
   {
   public:
      OurSide()
      {
         globalRandom.setSeed(1);
         Con::evaluate("datablock PrecipitationData(BenchRain) { dropsPerSide = 4; splashesPerSide = 2; };");
         Sim::findObject("BenchRain", mData);
      }
      ~OurSide()
      {
         if (mData)
            mData->deleteObject();
      }

      /// A client precipitation of `drops` drops, stepped until every drop has wrapped into the box once.
      Precipitation* precipitation(S32 drops)
      {
         auto* p = new BenchPrecipitation;
         p->numDrops = drops;
         p->doCollision = false;
         p->minSpeed = MinSpeed;
         p->maxSpeed = MaxSpeed;
         p->setDataBlock(mData);
         if (!p->registerObject())
            std::fprintf(stderr, "precipitation bench: the precipitation did not register\n");
         for (int tick = 0; tick < 80; ++tick)
            advance(p);
         return p;
      }
      static void advance(Precipitation* p)
      {
         p->simulate(CamPos, LookDir, 90.0f);
         p->interpolateTick(0.5f);
      }
      /// The drops drawQuads writes a quad for.
      static size_t drawn(const Precipitation* p)
      {
         size_t count = 0;
         for (const PrecipDrop& drop : p->getDrops())
            count += drop.valid && drop.toRender;
         return count;
      }
      static void fill(Precipitation* p)
      {
         p->drawQuads(CamPos, CamVel, Point3F(1.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 1.0f));
      }

   private:
      PrecipitationData* mData = nullptr;
   };

   // ---- OGRE's
   class OgreSide : public OgreParticleWorld
   {
   public:
      OgreSide() : OgreParticleWorld(SKELMORE_BENCH_OGRE_PLUGIN_DIR) {}

      /// About `drops` billboards falling through our box (the camera's box, shifted a quarter of its width
      /// along the look direction), after two lifetimes of emission.
      Ogre::ParticleSystem* rain(size_t drops)
      {
         Ogre::ParticleSystem* ps = createSystem(drops);
         ps->setDefaultDimensions(0.5f, 0.5f);
         static_cast<Ogre::BillboardParticleRenderer*>(ps->getRenderer())->setBillboardType(Ogre::BBT_ORIENTED_SELF);
         const F32 boxWidth = 200.0f, boxHeight = 100.0f;
         const Ogre::Vector3 centre(CamPos.x + LookDir.x * boxWidth / 4, CamPos.y + LookDir.y * boxWidth / 4,
                                    CamPos.z + LookDir.z * boxHeight / 4);
         Ogre::ParticleEmitter* top = ps->addEmitter("Box");
         top->setParameter("width", std::to_string(boxWidth));
         top->setParameter("height", std::to_string(boxWidth));
         top->setParameter("depth", "1");
         top->setPosition(centre + Ogre::Vector3(0, 0, boxHeight / 2));
         top->setDirection(Ogre::Vector3(0, 0, -1));
         top->setAngle(Ogre::Degree(0));
         top->setParticleVelocity(MinSpeed / TickSeconds, MaxSpeed / TickSeconds);
         // A drop of middle speed falls through the box in this time.
         const F32 life = boxHeight / ((MinSpeed + MaxSpeed) / 2 / TickSeconds);
         top->setTimeToLive(life);
         top->setEmissionRate(Ogre::Real(drops) / life);
         for (int tick = 0; tick < int(2 * life / TickSeconds) + 1; ++tick)
            ps->_update(TickSeconds);
         return ps;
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
      for (S32 drops : {10000, 100000})
      {
         Precipitation* p = ours.precipitation(drops);
         Ogre::ParticleSystem* ps = ogre.rain(size_t(drops));
         // The rates count the drops each side asked for: both must hold about that many.
         const auto report = [&](const char* when) {
            std::printf("  %dk drops %s: ours %zu, OGRE's %zu live\n", drops / 1000, when, p->getDrops().size(),
                        ps->getNumParticles());
            if (p->getDrops().size() != size_t(drops) ||
                std::fabs(double(ps->getNumParticles()) - drops) > 0.02 * drops)
               std::fprintf(stderr, "precipitation bench: the counts differ from %d\n", drops);
         };
         report("before");

         const std::string k = std::to_string(drops / 1000) + "k drops";
         const double oursAdvance = bestMsPerRun([&] { OurSide::advance(p); });
         const double ogreAdvance = bestMsPerRun([&] { ps->_update(TickSeconds); });
         rows.push_back({"advance and wrap, " + k, drops / oursAdvance, drops / ogreAdvance, "drops/ms"});

         GFX->setWorldMatrix(MatrixF(true));
         const double oursFill = bestMsPerRun([&] { OurSide::fill(p); });
         const double ogreFill = bestMsPerRun([&] { ogre.fillQuads(ps); });
         const size_t oursQuads = OurSide::drawn(p);
         std::printf("  %dk drops: ours writes %zu quads, OGRE's %zu\n", drops / 1000, oursQuads,
                     ps->getNumParticles());
         rows.push_back({"batch fill, " + k, double(oursQuads) / oursFill, double(ps->getNumParticles()) / ogreFill,
                         "quads/ms"});

         const double oursFrame = bestMsPerRun([&] {
            OurSide::advance(p);
            OurSide::fill(p);
         });
         const double ogreFrame = bestMsPerRun([&] {
            ps->_update(TickSeconds);
            ogre.fillQuads(ps);
         });
         rows.push_back({"frame, " + k, drops / oursFrame, drops / ogreFrame, "drops/ms"});
         report("after");

         p->deleteObject();
         ogre.destroy(ps);
      }
   }

   benchTiming::printRatioTable(rows);

   GFXDevice::destroy();
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return 0;
}
