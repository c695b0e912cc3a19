// TestControlObject: a deterministic game object for the game connection's tests, in process and in the
// test launcher. Each move moves it by x / 2 and y / 2 and turns it by yaw; its state is three floats. On a
// client it keeps a trace of every move it ticks (catch-up replays included); on the server it keeps the
// moves it consumed and the ids of those whose client checksum differed from its own state.
//
// Its camera's field of view is clamped to the "minFov" and "maxFov" fields, so a test can make a server
// and a client disagree.
#pragma once

#include "V3D/gameBase.h"
#include "V3D/move.h"

#include <string>
#include <vector>

class TestControlObject : public GameBase
{
   typedef GameBase Parent;

public:
   enum Masks : U32
   {
      StateMask = GameBase::NextFreeMask,
   };

   TestControlObject();

   /// A client copy with a "traceFile" writes its trace there as it goes.
   void onRemove() override;
   void processTick(const Move* move) override;
   void writePacketData(GameConnection* connection, BitStream* stream) override;
   void readPacketData(GameConnection* connection, BitStream* stream) override;
   U32 getPacketDataChecksum(GameConnection* connection) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   Point3F getPosition() const override { return Point3F(x, y, 0.0f); }

   F32 getCameraFov() override { return fov; }
   void setCameraFov(F32 value) override;
   bool isValidCameraFov(F32 value) override { return value >= minFov && value <= maxFov; }
   F32 getDamageFlash() const override { return damageFlash; }
   F32 getWhiteOut() const override { return whiteOut; }

   /// "x y heading", each as %.9g.
   std::string stateText() const;
   /// The state a fresh object reaches with these moves.
   static std::string runMoves(const std::vector<Move>& moves);

   static void initPersistFields();
   DECLARE_CONOBJECT(TestControlObject);

   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 heading = 0.0f;
   F32 fov = 90.0f;
   F32 minFov = 1.0f;
   F32 maxFov = 179.0f;
   F32 damageFlash = 0.0f;
   F32 whiteOut = 0.0f;
   String traceFile;

   std::vector<std::string> trace;
   std::vector<Move> consumed;
   std::vector<U32> mismatches;
   std::vector<U32> unknowns;

private:
   U32 mClientChecksum = 0;
   bool mCheckPending = false;
};
