// GameConnection: the game data of every packet, and the control and camera objects it keeps in step.
#include "V3D/gameConnection.h"

#include "V3D/gameBase.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/gameProcess.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "platform/platformTime.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
   // Writes and reads the game's share of a packet on both ends, and derives the view from the
   // control and camera objects it maintains. The client sends moves and view settings; the server
   // answers with a move acknowledgement, screen flashes and object state. A read method must take
   // the same flags and fields in the same order as its writer, since one bit out of step spoils
   // the rest of the packet. Changes wait in mUpdateFirstPerson, mUpdateCameraFov and
   // mForceControlUpdate until a packet can carry them.
   constexpr S32 FovBits = 8;
   constexpr S32 FlashBits = 7;
   /// White-out runs to 1.5; it travels scaled into [0, 1].
   constexpr F32 WhiteOutScale = 1.5f;

   F32 clampUnit(F32 value)
   {
      return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
   }
}

// 90.7 gives 90, 0.2 gives 1 and 400 gives 179. The first test is negated because a comparison
// with NaN is false, which sends NaN to 1.
S32 GameConnection::packetFov(F32 fov)
{
   // Whole degrees, as the field of view is used everywhere else; far values and NaN become the limits.
   if (!(fov >= 1.0f))
      return 1;
   if (fov >= 179.0f)
      return 179;
   return S32(fov);
}

//-----------------------------------------------------------------------------
// Packets

void GameConnection::writePacket(BitStream* stream, PacketNotify* note)
{
   // The cast is unchecked: the notes of this connection must be created as GamePacketNotify.
   GamePacketNotify* gameNote = static_cast<GamePacketNotify*>(note);
   // -1 marks a packet that carries no field of view, so that packetDropped has nothing to send
   // again.
   gameNote->cameraFov = -1;
   // Both ends clear the point at the same places; one left over on one side only would shift the
   // positions read against it.
   stream->clearCompressionPoint();
   if (isConnectionToServer())
      writeClientData(stream, gameNote);
   else
      writeServerData(stream, gameNote);
   Parent::writePacket(stream, note);
   stream->clearCompressionPoint();
}

void GameConnection::readPacket(BitStream* stream)
{
   // What a remote server sends may name files this client opens; a local server's are its own.
   std::optional<GameFramework::ServerDataScope> names;
   // The optional lets the scope begin under a condition and still last to the end of the method.
   if (isConnectionToServer() && !isLocalConnection())
      names.emplace();
   stream->clearCompressionPoint();
   if (isConnectionToServer())
   {
      // False means an unresolved ghost or a connection removed on the way; the rest of the packet
      // cannot be read in either case.
      if (!readServerData(stream))
         return;
   }
   else
      readClientData(stream);
   if (stream->hasError())
   {
      setLastError("Invalid packet. (game data cut short)");
      return;
   }
   Parent::readPacket(stream);
   stream->clearCompressionPoint();
   // Comes after the parent's part, so that the catch-up starts from everything this packet
   // brought.
   if (isConnectionToServer() && !getLastError()[0] && !isRemoved())
      ClientProcessList::get().clientCatchup(this);
}

// Used in both directions. A flag is cleared as soon as its value is written; for the field of
// view the note remembers the value in case the packet is lost.
void GameConnection::writeViewChanges(BitStream* stream, GamePacketNotify* note)
{
   if (stream->writeFlag(mUpdateFirstPerson))
   {
      stream->writeFlag(mFirstPerson);
      mUpdateFirstPerson = false;
   }
   if (stream->writeFlag(mUpdateCameraFov))
   {
      const S32 fov = packetFov(mCameraFov);
      // Eight bits hold 0 to 255, enough for the limit of 179.
      stream->writeInt(fov, FovBits);
      note->cameraFov = fov;
      mUpdateCameraFov = false;
   }
}

void GameConnection::writeClientData(BitStream* stream, GamePacketNotify* note)
{
   mMoveList.writeMovePacket(stream);
   // Only the end position counts: the server gets 1 for a camera fully drawn back and 0 for
   // anything less, such as 0.4.
   stream->writeFlag(mCameraPos == 1.0f);

   // While a demo is recorded the server is asked now and then for the control object's whole state, so
   // that playback can start over from any part of the recording.
   bool fullUpdate = false;
   if (isRecording())
   {
      const U32 now = Platform::getVirtualMilliseconds();
      if (now - mLastControlRequestTime > DemoFullUpdateInterval)
      {
         mLastControlRequestTime = now;
         fullUpdate = true;
      }
   }
   stream->writeFlag(fullUpdate);

   writeViewChanges(stream, note);
}

void GameConnection::readClientData(BitStream* stream)
{
   mMoveList.readMovePacket(stream);
   mCameraPos = stream->readFlag() ? 1.0f : 0.0f;
   if (stream->readFlag())
      mForceControlUpdate = true;
   if (stream->readFlag())
   {
      mFirstPerson = stream->readFlag();
      // Keeps the value just received from being sent straight back.
      mUpdateFirstPerson = false;
   }
   if (stream->readFlag())
   {
      // The bits can carry up to 255, so the range is enforced before use.
      const S32 fov = std::clamp(stream->readInt(FovBits), 1, 179);
      setControlCameraFov(F32(fov));
      // A value the control object would not take goes back corrected.
      F32 now = 0.0f;
      // Assigned last because setControlCameraFov may raise the flag itself. If the client asks
      // for 120 and the object settles on 90, the flag stays up and the next packet returns 90.
      mUpdateCameraFov = !(getControlCameraFov(&now) && now == F32(fov));
   }
}

void GameConnection::writeServerData(BitStream* stream, GamePacketNotify* note)
{
   mMoveList.writeAck(stream);

   GameBase* control = mControlObject;
   if (control)
   {
      const F32 flash = control->getDamageFlash();
      const F32 whiteOut = control->getWhiteOut();
      // One outer flag saves the two inner ones while neither effect is active.
      if (stream->writeFlag(flash != 0.0f || whiteOut != 0.0f))
      {
         if (stream->writeFlag(flash != 0.0f))
            stream->writeFloat(clampUnit(flash), FlashBits);
         // A white-out of 0.75 travels as 0.5 and is multiplied by 1.5 again on arrival.
         if (stream->writeFlag(whiteOut != 0.0f))
            stream->writeFloat(clampUnit(whiteOut / WhiteOutScale), FlashBits);
      }
   }
   else
      stream->writeFlag(false);

   const S32 controlIndex = getReadyGhostIndex(control);
   if (stream->writeFlag(controlIndex != -1))
   {
      // mForceControlUpdate is set by a new control object or by the client's request. It is
      // cleared only here, so a request made while the object has no ready ghost waits for a later
      // packet.
      if (stream->writeFlag(mMoveList.isMismatch() || mForceControlUpdate))
      {
         stream->writeInt(controlIndex, GhostIdBitSize);
         control->writePacketData(this, stream);
         mForceControlUpdate = false;
      }
      else
      {
         // The client predicts the object itself; the ghost updates that follow are packed against it.
         const Point3F position = control->getPosition();
         stream->write(position.x);
         stream->write(position.y);
         stream->write(position.z);
         stream->setCompressionPoint(position);
      }
   }

   GameBase* camera = mCameraObject;
   // A camera that is also the control object is sent as no camera. The client then clears its
   // camera object, and getCameraObject falls back to the control object.
   const S32 cameraIndex = camera != control ? getReadyGhostIndex(camera) : -1;
   if (stream->writeFlag(cameraIndex != -1))
   {
      stream->writeInt(cameraIndex, GhostIdBitSize);
      camera->writePacketData(this, stream);
   }

   writeViewChanges(stream, note);
}

S32 GameConnection::getReadyGhostIndex(GameBase* object) const
{
   const S32 index = object ? getGhostIndex(object) : -1;
   if (index < 0)
      return -1;
   // A ghost-always object's event may still be on its way; naming it before would name nothing.
   const GhostInfo* info = findGhostInfo(object);
   return info && (info->flags & GhostInfo::ScopedEvent) ? -1 : index;
}

GameBase* GameConnection::resolveGameGhost(BitStream* stream, U32 index, const char* what)
{
   // Checked first because an index read from a failed stream means nothing. Null is returned with
   // the error text set, so callers need only give up.
   if (stream->hasError())
   {
      setLastError("Invalid packet. (game data cut short)");
      return nullptr;
   }
   GameBase* object = dynamic_cast<GameBase*>(resolveGhost(S32(index)));
   if (!object)
      setLastError("Invalid packet. (%s ghost %u is no game object)", what, index);
   return object;
}

bool GameConnection::readServerData(BitStream* stream)
{
   mMoveList.readAck(stream);

   // Reset first, so that a packet without flashes ends the effect.
   mDamageFlash = 0.0f;
   mWhiteOut = 0.0f;
   if (stream->readFlag())
   {
      if (stream->readFlag())
         mDamageFlash = stream->readFloat(FlashBits);
      if (stream->readFlag())
         mWhiteOut = stream->readFloat(FlashBits) * WhiteOutScale;
   }

   if (stream->readFlag())
   {
      if (stream->readFlag())
      {
         const U32 index = U32(stream->readInt(GhostIdBitSize));
         GameBase* object = resolveGameGhost(stream, index, "control");
         if (!object)
            return false;
         // Taken before setControlObject, after which a first control object could not be told
         // from a change of object.
         const bool first = mControlObject.isNull();
         if (object != mControlObject)
            setControlObject(object);
         // Turns null if reading the state deletes the object; the script is then not called.
         SimObjectPtr<GameBase> alive = object;
         object->readPacketData(this, stream);
         // The catch-up replays every move the server has not acknowledged, from the state just read.
         mMoveList.resetClientMoves();
         if (first && !alive.isNull() && !stream->hasError())
            Con::executef2(this, "initialControlSet");
         // The script call may have removed the connection.
         if (isRemoved())
            return false;
      }
      else
      {
         Point3F position;
         stream->read(&position.x);
         stream->read(&position.y);
         stream->read(&position.z);
         stream->setCompressionPoint(position);
      }
   }

   if (stream->readFlag())
   {
      const U32 index = U32(stream->readInt(GhostIdBitSize));
      GameBase* object = resolveGameGhost(stream, index, "camera");
      if (!object)
         return false;
      setCameraObject(object);
      object->readPacketData(this, stream);
   }
   else
      setCameraObject(nullptr);

   if (stream->readFlag())
   {
      mFirstPerson = stream->readFlag();
      mUpdateFirstPerson = false;
   }
   if (stream->readFlag())
   {
      const S32 fov = stream->readInt(FovBits);
      setControlCameraFov(F32(fov));
      F32 now = 0.0f;
      // setControlCameraFov may have raised the flag. It is dropped when the object took the
      // server's value, or the client would echo that value back.
      if (getControlCameraFov(&now) && now == F32(fov))
         mUpdateCameraFov = false;
      fovChangedSignal().trigger(F32(fov));
   }
   return true;
}

void GameConnection::packetReceived(PacketNotify* note)
{
   // checkLag measures from this time.
   mLastPacketTime = Sim::getCurrentTime();
   Parent::packetReceived(note);
}

// The next packet carries the field of view current by then, not the lost one, so a late notice
// cannot bring back an old value.
void GameConnection::packetDropped(PacketNotify* note)
{
   Parent::packetDropped(note);
   // The field of view the packet carried is sent again.
   if (static_cast<GamePacketNotify*>(note)->cameraFov != -1)
      mUpdateCameraFov = true;
}

//-----------------------------------------------------------------------------
// Control and camera objects

void GameConnection::takeControlOf(GameBase* object)
{
   // Nothing else may drive the object: a controlling object and another connection let it go.
   if (GameBase* controller = object->getControllingObject())
      controller->setControlObject(nullptr);
   GameConnection* other = object->getControllingClient();
   if (other && other != this)
   {
      // The other connection lets go through its own setter, which also updates its scope object.
      if (other->getControlObject() == object)
         other->setControlObject(nullptr);
      else
         other->setCameraObject(nullptr);
   }
   // Has to be last: the other connection's setter may clear the object's controlling client as it
   // lets go.
   object->setControllingClient(this);
}

void GameConnection::setControlObject(GameBase* object)
{
   if (mControlObject == object)
      return;
   // An object that still serves as the camera keeps this connection as its controlling client.
   // setCameraObject does the same the other way round.
   if (GameBase* old = mControlObject)
      if (old != mCameraObject)
         old->setControllingClient(nullptr);
   if (object)
      takeControlOf(object);
   mControlObject = object;
   mForceControlUpdate = true;
   // A camera object takes precedence as the scope object; the control object is used only without
   // one.
   if (mCameraObject.isNull())
      setScopeObject(object);
}

void GameConnection::setCameraObject(GameBase* object)
{
   if (mCameraObject == object)
      return;
   if (GameBase* old = mCameraObject)
      if (old != mControlObject)
         old->setControllingClient(nullptr);
   if (object)
      takeControlOf(object);
   mCameraObject = object;
   if (object)
   {
      setScopeObject(object);
      if (isConnectionToServer())
         fovChangedSignal().trigger(object->getDefaultCameraFov());
   }
   else
      setScopeObject(mControlObject);
}

GameBase* GameConnection::getControlObject() const
{
   return mControlObject;
}

GameBase* GameConnection::getCameraObjectField() const
{
   return mCameraObject;
}

GameBase* GameConnection::getCameraObject() const
{
   // With both objects set, first person gives the control object and third person the camera
   // object. With only one set, that one is used.
   if (mControlObject.isNull() || (!mCameraObject.isNull() && !mFirstPerson))
      return mCameraObject;
   return mControlObject;
}

// Follows what each object controls down to the last one. If the control object drives a vehicle
// that controls a turret, the turret's field of view is used.
GameBase* GameConnection::getFovObject() const
{
   GameBase* object = getCameraObject();
   // The chain is walked a bounded number of steps: two objects that name each other end it.
   for (U32 step = 0; object && step < 64; ++step)
   {
      GameBase* below = object->getControlObject();
      if (!below || below == object)
         break;
      object = below;
   }
   return object;
}

Signal<void(F32)>& GameConnection::fovChangedSignal()
{
   // Made on the first call, so it exists however early a listener asks for it.
   static Signal<void(F32)> signal;
   return signal;
}

bool GameConnection::setControlCameraFov(F32 fov)
{
   GameBase* object = getFovObject();
   if (!object)
      return false;
   object->setCameraFov(std::clamp(fov, 1.0f, 179.0f));
   // Read back because the object may not take the value as asked; what it reports is what is kept
   // and sent.
   const F32 now = object->getCameraFov();
   // Compared in whole degrees, as they are sent: 90.2 to 90.8 raises no flag, 90.8 to 91.0 does.
   if (S32(now) != S32(mCameraFov))
      mUpdateCameraFov = true;
   mCameraFov = now;
   return true;
}

bool GameConnection::getControlCameraFov(F32* fov)
{
   GameBase* object = getFovObject();
   if (!object)
      return false;
   *fov = object->getCameraFov();
   return true;
}

bool GameConnection::isValidControlCameraFov(F32 fov)
{
   GameBase* object = getFovObject();
   return object && object->isValidCameraFov(fov);
}

void GameConnection::setFirstPerson(bool firstPerson)
{
   mFirstPerson = firstPerson;
   mUpdateFirstPerson = true;
}

//-----------------------------------------------------------------------------
// The view's transform and the chase ring

namespace
{
   /// The process-wide ring of past view transforms that delays a third-person chase camera.
   struct ChaseRing
   {
      std::vector<MatrixF> transforms;
      U32 read = 0;
      U32 write = 0;
   };

   ChaseRing& chaseRing()
   {
      static ChaseRing ring;
      return ring;
   }
}

bool GameConnection::setChaseCamSize(S32 size)
{
   ChaseRing& ring = chaseRing();
   // Zero or less turns the ring off; 10000 is cut to 4096.
   const U32 wanted = size > 0 ? U32(std::min(size, 4096)) : 0;
   if (wanted == ring.transforms.size())
      return false;
   ring.transforms.assign(wanted, MatrixF(true));
   ring.read = 0;
   ring.write = 0;
   // True means that a new ring is in use. An unchanged size and a ring turned off both return
   // false.
   return wanted > 0;
}

bool GameConnection::getControlCameraTransform(F32 dt, MatrixF* transform)
{
   GameBase* object = getCameraObject();
   if (!object)
      return false;
   // The last object up the chain of controllers that looks through its own eye is the one seen from.
   GameBase* viewer = object;
   GameBase* walk = object;
   // A controller without an eye point is passed over but does not end the walk. The step limit
   // ends it when controllers form a circle.
   for (U32 step = 0; step < 64 && (walk = walk->getControllingObject()) != nullptr; ++step)
      if (walk->usesEyePoint())
         viewer = walk;

   const bool firstPerson = mFirstPerson || viewer->isFirstPersonOnly();
   if (dt != 0.0f)
   {
      // Moves toward 0 in first person and toward 1 in third. With a speed of 10 and a dt of 0.02
      // a call moves it by 0.2, so the whole way takes five calls.
      if (firstPerson)
         mCameraPos = std::max(mCameraPos - dt * mCameraSpeed, 0.0f);
      else
         mCameraPos = std::min(mCameraPos + dt * mCameraSpeed, 1.0f);
   }

   ChaseRing& ring = chaseRing();
   if (ring.transforms.empty() || firstPerson)
   {
      viewer->getCameraTransform(&mCameraPos, transform);
      return true;
   }
   const U32 size = U32(ring.transforms.size());
   // The newest transform goes in at write and the oldest comes out at read, a delay of size - 1
   // steps. With size 3, the first three calls return the first transform; then write meets read,
   // read moves on, and the fourth call returns the second.
   viewer->getCameraTransform(&mCameraPos, &ring.transforms[ring.write]);
   *transform = ring.transforms[ring.read];
   // A call with dt 0 overwrites the same slot, so repeated calls at one moment do not use up the
   // delay.
   if (dt != 0.0f)
   {
      ring.write = (ring.write + 1) % size;
      if (ring.write == ring.read)
         ring.read = (ring.read + 1) % size;
   }
   return true;
}

bool GameConnection::getControlCameraVelocity(Point3F* velocity)
{
   GameBase* object = getCameraObject();
   if (!object)
      return false;
   *velocity = object->getVelocity();
   return true;
}

//-----------------------------------------------------------------------------
// Black-out and the lag icon

void GameConnection::setBlackOut(bool fadeToBlack, S32 timeMs)
{
   mFadeToBlack = fadeToBlack;
   mBlackOutStartTime = Sim::getCurrentTime();
   mBlackOutTimeMs = timeMs;
   // Without a fade time the end state holds at once.
   if (timeMs <= 0)
      mBlackOut = fadeToBlack ? 1.0f : 0.0f;
}

F32 GameConnection::getBlackOut()
{
   const U32 now = Sim::getCurrentTime();
   // Testing for a positive time first also keeps the division below from dividing by zero.
   if (mBlackOutTimeMs > 0 && now < mBlackOutStartTime + U32(mBlackOutTimeMs))
   {
      // 250 ms into a fade of 1000 ms, x is 0.25: black-out is 0.25 when fading to black and 0.75
      // when fading back.
      const F32 x = F32(now - mBlackOutStartTime) / F32(mBlackOutTimeMs);
      mBlackOut = mFadeToBlack ? x : 1.0f - x;
   }
   else
      mBlackOut = mFadeToBlack ? 1.0f : 0.0f;
   return mBlackOut;
}

void GameConnection::checkLag()
{
   const U32 now = Sim::getCurrentTime();
   // Signed 64-bit arithmetic makes a packet time later than now a negative difference instead of
   // a huge one.
   const bool late = S64(now) - S64(mLastPacketTime) > S64(smLagThreshold);
   // The script is called when the state changes, not on each check, and mLagging remembers what
   // it was last told.
   if (late && !mLagging)
   {
      mLagging = true;
      Con::executef3(this, "setLagIcon", "true");
   }
   else if (!late && mLagging)
   {
      mLagging = false;
      Con::executef3(this, "setLagIcon", "false");
   }
}
