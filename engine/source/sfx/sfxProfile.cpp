// Sound profiles: their fields, description fallback, buffers, preloading, network form and reloads.
#include "sfx/sfxProfile.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "V3D/gameFrameworkHooks.h"
#include "sim/netConnection.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTypes.h"

// Turns a file name and a description into device buffers. Registration settles the description,
// preloads when asked and subscribes to device and resource changes, and removal ends the
// subscriptions. Buffers come from createBuffer, which asks the device first and falls back on the
// loaded resource; the result is cached in mBuffer unless the profile streams. Over the network
// only the description's id arrives, so onAdd or preload must look it up before the pointer is of
// use.
IMPLEMENT_CO_DATABLOCK_V1(SFXProfile);

namespace
{
   const char* nameOf(const SimObject* object)
   {
      // An unnamed object gives a null name, which must not reach a %s.
      return object->getName() ? object->getName() : "";
   }
}

SFXProfile::SFXProfile(SFXDescription* description, const String& filename, bool preload)
   : mFilename(filename), mDescription(description), mPreload(preload)
{
}

SFXProfile::~SFXProfile() = default;

void SFXProfile::initPersistFields()
{
   addField("filename", TypeStringFilename, Offset(mFilename, SFXProfile));
   addField("description", TypeSFXDescriptionPtr, Offset(mDescription, SFXProfile));
   addField("preload", TypeBool, Offset(mPreload, SFXProfile));
   Parent::initPersistFields();
}

bool SFXProfile::isStreaming() const
{
   // A profile still without a description counts as not streaming.
   return mDescription && mDescription->mIsStreaming;
}

bool SFXProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;

   if (!mDescription)
   {
      // An id that came over the network takes precedence, and a bad one refuses the registration
      // instead of falling back on "AudioSim". The fallback is for profiles with id 0.
      if (mDescriptionId != 0 && !Sim::findObject(SimObjectId(mDescriptionId), mDescription))
      {
         Con::errorf("SFXProfile(%s)::onAdd: Invalid packet, bad description id: %d", nameOf(this),
                     S32(mDescriptionId));
         return false;
      }
      if (!mDescription && !Sim::findObject("AudioSim", mDescription))
      {
         Con::errorf("SFXProfile(%s)::onAdd: The profile is missing a description!", nameOf(this));
         return false;
      }
   }

   SFXSystem* system = SFXSystem::getSingleton();
   // A failed preload is only reported. The profile still registers, and getBuffer tries again
   // when a source asks, since the cache is still null.
   if (system && !isStreaming() && mPreload && !preloadBuffer())
      Con::errorf("SFXProfile(%s)::onAdd: The preload failed!", nameOf(this));

   if (system)
      system->getEventSignal().notify(this, &SFXProfile::_onDeviceEvent, 0.5f);
   ResourceManager::get().getChangedSignal().notify(this, &SFXProfile::_onResourceChanged, 0.5f);
   return true;
}

void SFXProfile::onRemove()
{
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->getEventSignal().remove(this, &SFXProfile::_onDeviceEvent);
   ResourceManager::get().getChangedSignal().remove(this, &SFXProfile::_onResourceChanged);
   Parent::onRemove();
}

bool SFXProfile::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // A profile that took a server's data in place (a local client's, which is the server's own object)
   // holds only its description's id: it never passes through onAdd again to find the description.
   if (!server && !mDescription && mDescriptionId != 0 &&
       !Sim::findObject(SimObjectId(mDescriptionId), mDescription))
   {
      errorStr = String::ToString("SFXProfile: bad description id %d", S32(mDescriptionId));
      return false;
   }
   if (server || !GameFramework::isDatablockFileCheck())
      return true;
   // The connection fetches the files that are missing here.
   if (mFilename.isEmpty() || !SFXResource::exists(mFilename))
   {
      // An empty name fails the check as well, but there is no file to ask the connection for.
      if (!mFilename.isEmpty())
         NetConnection::reportMissingFile(mFilename.utf8());
      errorStr = String::ToString("SFXProfile: missing sound file '%s'", mFilename.utf8());
      return false;
   }
   return true;
}

void SFXProfile::packData(BitStream* stream)
{
   Parent::packData(stream);
   // Only datablock ids fit the id's bits; a description outside that range is not sent.
   const bool sendDescription = mDescription && SimDataBlock::isDataBlockId(mDescription->getId());
   // The flag tells unpackData whether an id follows. Both methods must keep the same order, id
   // range and string length, or every later field is read from the wrong bits.
   if (stream->writeFlag(sendDescription))
      stream->writeRangedU32(mDescription->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
   stream->writeString(mFilename.utf8(), 255);
   stream->writeFlag(mPreload);
}

void SFXProfile::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   // The old pointer may not match the id about to be read, so it is dropped and stays null until
   // the id is looked up.
   mDescription = nullptr;
   mDescriptionId = stream->readFlag() ? stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast) : 0;
   // Room for the 255 characters packData may send plus the terminator.
   char filename[256];
   stream->readString(filename);
   // A server names only files of the game: anything else is a broken or hostile packet.
   if (!GameFramework::isServerFileNameAllowed(filename))
   {
      NetConnection::setLastError("Invalid packet. (sound file outside the game: %s)", filename);
      // Only the name is dropped. Reading goes on so that the preload flag is still taken from the
      // stream.
      filename[0] = 0;
   }
   mFilename = filename;
   mPreload = stream->readFlag();
}

Resource<SFXResource>& SFXProfile::getResource()
{
   // While no valid resource is held, each call tries the load again.
   if (!mResource.isValid() && !mFilename.isEmpty())
      mResource = ResourceManager::get().load(Varnok::Path(mFilename));
   return mResource;
}

SFXBuffer* SFXProfile::createBuffer()
{
   SFXSystem* system = SFXSystem::getSingleton();
   if (!mFilename.isEmpty() && system)
   {
      // Back-ends that read files themselves take the file straight away.
      SFXDevice* device = system->getDevice();
      if (SFXBuffer* buffer = device ? device->createBuffer(mFilename, mDescription) : nullptr)
         return buffer;
   }
   Resource<SFXResource>& resource = getResource();
   if (!resource.isValid() || !system)
      return nullptr;
   // Reached when there is no device, or when the device made no buffer from the file name.
   return system->createBuffer(resource->openStream(), mDescription);
}

SFXBuffer* SFXProfile::getBuffer()
{
   // Each streaming source reads its own stream.
   if (isStreaming())
      return SFXSystem::getSingleton() ? createBuffer() : nullptr;
   // A cached buffer whose device went away reads null.
   if (!mBuffer.getPointer())
      mBuffer = createBuffer();
   return mBuffer.getPointer();
}

bool SFXProfile::preloadBuffer()
{
   // Unlike getBuffer, this makes a new buffer even when one is cached, as a new device or a
   // changed file requires.
   mBuffer = createBuffer();
   return mBuffer.getPointer() != nullptr;
}

void SFXProfile::_onDeviceEvent(U32 event)
{
   // Profiles that do not preload need nothing here: getBuffer makes their buffer on demand.
   if (event != SFXSystem::EventDeviceCreated || !mPreload || isStreaming())
      return;
   if (!preloadBuffer())
      Con::errorf("SFXProfile::_onDeviceEvent: The preload failed! %s", nameOf(this));
}

void SFXProfile::_onResourceChanged(ResourceBase::Signature signature, const Varnok::Path& path)
{
   // The signal covers every resource, so changes of another type or another path are passed over.
   if (signature != Resource<SFXResource>::signature() || !(Varnok::Path(mFilename) == path))
      return;

   // Both caches go before the reload: getResource would return the old resource while it is
   // valid, and getBuffer the old sound.
   mResource = ResourceBase();
   mBuffer = nullptr;
   getResource();

   if (mPreload && !isStreaming() && !preloadBuffer())
      Con::errorf("SFXProfile::_onResourceChanged() - failed to preload '%s'", mFilename.utf8());

   // Comes last, so that a listener asking for the buffer gets the new sound. It fires even when
   // the preload failed.
   mChangedSignal.trigger(this);
}

ConsoleMethod(SFXProfile, getSoundDuration, F32, 2, 2, "()\n@return Returns the length of the sound in seconds.")
{
   Resource<SFXResource>& resource = object->getResource();
   // The resource counts in milliseconds: 2500 becomes 2.5 seconds. A sound that does not load
   // reports 0.
   return resource.isValid() ? F32(resource->getDuration()) * 0.001f : 0.0f;
}
