// SFXProfile: the datablock that says what to play: a sound file and the description to play it with. It
// caches the device buffer of a sound that is not streamed, makes it at once when asked to preload, and
// reloads it when the file changes on disk, telling the sources that play it.
#pragma once

#include "console/objects/simDatablock.h"
#include "core/resource.h"
#include "core/util/refBase.h"
#include "core/util/str.h"
#include "core/util/tSignal.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxResource.h"

class SFXDescription;

class SFXProfile : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   SFXProfile() = default;
   /// A profile made on the fly by scripts and game objects.
   SFXProfile(SFXDescription* description, const String& filename, bool preload);
   ~SFXProfile() override;

   static void initPersistFields();

   /// Falls back on the description named "AudioSim"; without any description the profile does not register.
   bool onAdd() override;
   void onRemove() override;
   /// On a client during the connection's file check, the sound's file must exist.
   bool preload(bool server, String& errorStr) override;
   /// The description travels as its datablock id, the file name as a string of up to 255 characters.
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   /// The buffer a new source plays: a new one for each streaming source, else the cached one.
   SFXBuffer* getBuffer();
   /// The sound file's resource, loaded on first use; empty when the file does not load.
   Resource<SFXResource>& getResource();

   SFXDescription* getDescription() const { return mDescription; }
   const String& getFilename() const { return mFilename; }
   bool getPreload() const { return mPreload; }
   /// The description's id as it arrived over the network; 0 when none did.
   U32 getDescriptionId() const { return mDescriptionId; }
   /// Triggered after the file was reloaded.
   Signal<void(SFXProfile*)>& getChangedSignal() { return mChangedSignal; }

   DECLARE_CONOBJECT(SFXProfile);

protected:
   SFXBuffer* createBuffer();
   /// Makes and caches the buffer; true when one is cached.
   bool preloadBuffer();
   bool isStreaming() const;
   void _onDeviceEvent(U32 event);
   void _onResourceChanged(ResourceBase::Signature signature, const Varnok::Path& path);

   String mFilename;
   SFXDescription* mDescription = nullptr;
   bool mPreload = false;
   U32 mDescriptionId = 0;
   Resource<SFXResource> mResource;
   StrongWeakRefPtr<SFXBuffer> mBuffer;
   Signal<void(SFXProfile*)> mChangedSignal;
};
