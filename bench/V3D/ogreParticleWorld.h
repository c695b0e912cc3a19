// OGRE 1.12's particle systems without a render system for the particle-like benches (ParticleFX's plug-in,
// DefaultHardwareBufferManager's system-memory buffers and a camera), whose billboard renderer fills its
// quads as it would for a frame.
#pragma once

#include "../support/benchTiming.h"

#include <OGRE/Ogre.h>
#include <OGRE/OgreBillboardParticleRenderer.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreParticleIterator.h>

#include <string>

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
