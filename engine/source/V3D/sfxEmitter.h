// SFXEmitter: a sound placed in a level, played from a profile or from a file with settings of its own.
// The server holds the settings and ghosts them to every client; each client makes and drives the sound
// source, rebuilding it when what it plays changed and updating it in place otherwise.
#pragma once

#include "sceneGraph/sceneObject.h"
#include "core/util/str.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxSource.h"

class SFXProfile;

class SFXEmitter : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// The settings changed since they were last sent (server) or applied to the source (client).
   enum DirtyBits : U32
   {
      Profile = 0x1,
      FileName = 0x4,
      Volume = 0x10,
      IsLooping = 0x20,
      Is3D = 0x40,
      ReferenceDistance = 0x80,
      MaxDistance = 0x100,
      ConeInsideAngle = 0x200,
      ConeOutsideAngle = 0x400,
      ConeOutsideVolume = 0x800,
      Transform = 0x1000,
      Channel = 0x2000,
      IsStreaming = 0x8000,
      FadeInTime = 0x10000,
      FadeOutTime = 0x20000,
      Pitch = 0x40000,
      AllDirty = 0xFFFFFFFF,
   };

   enum NetMasks : U32
   {
      InitialUpdateMask = 0x1,
      TransformUpdateMask = 0x2,
      DirtyUpdateMask = 0x4,
      SourcePlayMask = 0x8,
      SourceStopMask = 0x10,
   };

   SFXEmitter();
   ~SFXEmitter() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& mat) override;
   /// An emitter keeps its scale.
   void setScale(const Point3F& scale) override;

   /// With a source (client): plays it. On the server: asks the clients to play.
   void play();
   /// With a source (client): stops it. On the server: asks the clients to stop.
   void stop();
   /// The source's status; a server asks its ghost on the local client. SFXStatusNull without one.
   U32 getPlaybackStatus() const;
   /// Whether the listener is within the maximum distance of the emitter's description (always for 2D).
   bool isInRange() const;

   SFXSource* getSource() const { return mSource; }
   U32 getDirtyFields() const { return mDirty; }
   const SFXDescription& getDescription() const { return mDescription; }

   DECLARE_CONOBJECT(SFXEmitter);

protected:
   /// Client: rebuilds or updates the source from the dirty settings.
   void updateSource();
   void deleteSource();
   /// The private profile for the file name, made again when the name changed.
   SFXProfile* localProfile();

   SFXProfile* mProfile = nullptr;
   String mFileName;
   bool mPlayOnAdd = true;
   /// The emitter's own playback settings; only a store, never registered.
   SFXDescription mDescription;
   SFXProfile* mLocalProfile = nullptr;
   /// Cleared should the sound system delete the source itself.
   SimObjectPtr<SFXSource> mSource;
   U32 mDirty = 0;
};
