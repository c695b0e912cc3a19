// What the particle-like benches share: a best-of-five timer, and OGRE 1.12's particle systems without a
// render system (ParticleFX's plug-in, DefaultHardwareBufferManager's system-memory buffers and a camera),
// whose billboard renderer fills its quads as it would for a frame, and the table of rates they print.
#pragma once

#include <OGRE/Ogre.h>
#include <OGRE/OgreBillboardParticleRenderer.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreParticleIterator.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace benchTiming
{
   using Clock = std::chrono::steady_clock;

   inline double msSince(Clock::time_point start)
   {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
   }

   /// Runs work until at least 200 ms have passed (and at least three times): milliseconds per run, the best
   /// of five such rounds. between runs untimed before each run.
   inline double bestMsPerRun(const std::function<void()>& work, const std::function<void()>& between = {})
   {
      double best = 1e30;
      for (int round = 0; round < 5; ++round)
      {
         double spent = 0.0;
         int runs = 0;
         while (runs < 3 || spent < 200.0)
         {
            if (between)
               between();
            const Clock::time_point start = Clock::now();
            work();
            spent += msSince(start);
            ++runs;
         }
         best = std::min(best, spent / runs);
      }
      return best;
   }

   /// One line of the table: our rate and OGRE's for the same work.
   struct RatioRow
   {
      std::string what;
      double ours;
      double theirs;
      const char* unit;
   };

   inline void printRatioTable(const std::vector<RatioRow>& rows)
   {
      std::printf("\n%-28s %14s %14s %8s  %s\n", "work", "ours", "OGRE 1.12", "ratio", "unit");
      for (const RatioRow& row : rows)
         std::printf("%-28s %14.0f %14.0f %8.2f  %s\n", row.what.c_str(), row.ours, row.theirs,
                     row.ours / row.theirs, row.unit);
      std::printf("(ratio: our rate over OGRE's; above 1 ours is faster)\n");
   }
}

/// OGRE's scene with ParticleFX loaded, a camera at (0, -10, 0) looking at the origin, and no render system.
class OgreParticleWorld
{
public:
   explicit OgreParticleWorld(const std::string& pluginDir)
   {
      mLog = new Ogre::LogManager;
      mLog->createLog("", true, false, true);
      mRoot = new Ogre::Root("", "", "");
      mRoot->loadPlugin(pluginDir + "/Plugin_ParticleFX");
      mBuffers = new Ogre::DefaultHardwareBufferManager;
      Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
      Ogre::MaterialManager::getSingleton().initialise();
      // Root::initialise would do this with a render system; the billboard renderer needs none.
      Ogre::ParticleSystemManager::getSingleton()._initialise();
      mControllers = new Ogre::ControllerManager;
      mScene = mRoot->createSceneManager();
      mCamera = mScene->createCamera("BenchCamera");
      Ogre::SceneNode* eye = mScene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, -10, 0));
      eye->attachObject(mCamera);
      eye->lookAt(Ogre::Vector3(0, 0, 0), Ogre::Node::TS_WORLD);
   }
   ~OgreParticleWorld()
   {
      delete mRoot;
      delete mControllers;
      delete mBuffers;
      delete mLog;
   }
   OgreParticleWorld(const OgreParticleWorld&) = delete;
   OgreParticleWorld& operator=(const OgreParticleWorld&) = delete;

   /// An empty system of `quota` particles of 1 × 1 in world space, attached to the root node.
   Ogre::ParticleSystem* createSystem(size_t quota)
   {
      Ogre::ParticleSystem* ps = mScene->createParticleSystem(quota);
      ps->setDefaultDimensions(1.0f, 1.0f);
      ps->setKeepParticlesInLocalSpace(false);
      mScene->getRootSceneNode()->attachObject(ps);
      return ps;
   }
   void destroy(Ogre::ParticleSystem* ps) { mScene->destroyParticleSystem(ps); }

   /// What the billboard renderer does for a frame, without handing the set to a render queue (whose
   /// material techniques need a render system): each particle becomes a billboard written into the set's
   /// locked vertex buffer.
   void fillQuads(Ogre::ParticleSystem* ps)
   {
      auto* renderer = static_cast<Ogre::BillboardParticleRenderer*>(ps->getRenderer());
      Ogre::BillboardSet* set = renderer->getBillboardSet();
      set->_notifyCurrentCamera(mCamera);
      set->setCullIndividually(false);
      set->beginBillboards(ps->getNumParticles());
      Ogre::Billboard bb;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      for (Ogre::ParticleIterator it = ps->_getIterator(); !it.end();)
#pragma GCC diagnostic pop
      {
         const Ogre::Particle* p = it.getNext();
         bb.mPosition = p->mPosition;
         bb.mDirection = p->mDirection;
         bb.mColour = p->mColour;
         bb.mRotation = p->mRotation;
         if (p->mOwnDimensions)
            bb.setDimensions(p->mWidth, p->mHeight);
         else
            bb.resetDimensions();
         set->injectBillboard(bb);
      }
      set->endBillboards();
   }

private:
   Ogre::LogManager* mLog = nullptr;
   Ogre::Root* mRoot = nullptr;
   Ogre::DefaultHardwareBufferManager* mBuffers = nullptr;
   Ogre::ControllerManager* mControllers = nullptr;
   Ogre::SceneManager* mScene = nullptr;
   Ogre::Camera* mCamera = nullptr;
};
