// Player::updateMove: one move turned into look angles, body yaw and velocity — the eight-sector stick,
// pose speeds, running on the contact surface, jumping, jetting, swimming, air control, resistances,
// buoyancy and drag, the liquid and swim callbacks, and the pose the triggers ask for.
#include "V3D/player.h"

#include "V3D/gameConnection.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "math/mMathFn.h"

#include <typeinfo>

namespace
{
   // Removes or adds whole turns until the angle lies in -pi to pi; both ends are left as they
   // are.
   F32 wrapPi(F32 angle)
   {
      while (angle > M_PI_F)
         angle -= M_2PI_F;
      while (angle < -M_PI_F)
         angle += M_2PI_F;
      return angle;
   }

   /// Scales v down to length limit when it is longer.
   void limitLength(VectorF& v, F32 limit)
   {
      // A zero vector passes unchanged, since its length does not exceed a limit of zero or more,
      // and so the division never sees a zero length.
      const F32 len = v.len();
      if (len > limit)
         v *= limit / len;
   }

   /// The speed group of the pose (the underwater group while swimming).
   const PlayerData::SpeedGroup& speedGroup(const PlayerData& data, U32 pose, bool swimming)
   {
      // Rebuilt on each call that reaches the default case, so a returned reference to it holds
      // only until the next such call on the same thread. The other cases refer straight into the
      // datablock.
      static thread_local PlayerData::SpeedGroup standing;
      if (swimming)
         return data.swim;
      switch (pose)
      {
      case PlayerData::CrouchPose: return data.crouch;
      case PlayerData::PronePose: return data.prone;
      case PlayerData::ShotgunPose: return data.shotgun;
      case PlayerData::SniperPose: return data.sniper;
      case PlayerData::MachinegunPose: return data.machinegun;
      case PlayerData::RevolverPose: return data.revo;
      default:
         standing = {data.runForce, data.maxForwardSpeed, data.maxBackwardSpeed, data.maxSideSpeed};
         return standing;
      }
   }

   /// The jump group (moving) or stand-jump group (still) of the pose: the index of its first entry.
   U32 jumpGroupFor(U32 pose, bool standing)
   {
      // These are fixed places in the action table and must move with it. In each pose the
      // standing group starts eight entries after the moving one, such as 322 and 330. Crouch,
      // prone and swim share the default.
      switch (pose)
      {
      case PlayerData::ShotgunPose: return standing ? 125 : 117;
      case PlayerData::SniperPose: return standing ? 173 : 165;
      case PlayerData::MachinegunPose: return standing ? 221 : 213;
      case PlayerData::RevolverPose: return standing ? 282 : 274;
      default: return standing ? 330 : 322;
      }
   }

   /// Fade of an impulse between the vertical speeds lo and hi.
   F32 impulseFade(F32 vz, F32 lo, F32 hi)
   {
      // With lo 2 and hi 10, a rise of 4 leaves 0.75 of the impulse. The callers test vz against
      // hi first, so the result does not go negative, and equal bounds return before the division.
      return vz <= lo ? 1.0f : 1.0f - (vz - lo) / (hi - lo);
   }
} // namespace

U32 Player::landActionFor(U32 pose) const
{
   // Each landing group follows directly on the eight standing-jump entries of the same pose in
   // jumpGroupFor: 330 + 8 = 338.
   switch (pose)
   {
   case PlayerData::ShotgunPose: return 133;
   case PlayerData::SniperPose: return 181;
   case PlayerData::MachinegunPose: return 229;
   case PlayerData::RevolverPose: return 290;
   default: return 338;
   }
}

void Player::quantiseMoveDirection(const Move* move)
{
   mMoveForward = 0;
   mMoveRight = 0;
   if (move->x == 0.0f && move->y == 0.0f)
      return; // a centred stick keeps the angle
   // Zero degrees is a push to the right and 90 is forward. The negative half of the arctangent is
   // moved up to 180 to 360 so that the sectors can be searched in rising order.
   F32 angle = mRadToDeg(mAtan(move->y, move->x));
   if (angle < 0.0f)
      angle += 360.0f;
   // Sectors of 45 degrees centred on the eight directions; each bound belongs to the sector above it.
   struct Sector
   {
      S32 angle, forward, right;
   };
   static const Sector sectors[8] = {{0, 0, 1},     {45, 1, 1},    {90, 1, 0},   {135, 1, -1},
                                     {180, 0, -1},  {225, -1, -1}, {270, -1, 0}, {315, -1, 1}};
   S32 index = 0;
   // At 100 degrees index 1 is passed because 100 >= 67.5, and index 2 stays because 100 < 112.5,
   // which gives forward. Angles below 22.5 or from 337.5 up skip the loop and stay at sector 0,
   // which spans the wrap.
   if (angle >= 22.5f && angle < 337.5f)
      for (index = 1; index < 7 && angle >= 22.5f + 45.0f * F32(index);)
         index++;
   mMoveAngle = sectors[index].angle;
   mMoveForward = sectors[index].forward;
   mMoveRight = sectors[index].right;
}

void Player::updateMove(const Move* move)
{
   PlayerData* data = getPlayerData();
   // This copy is what packUpdate sends to the ghosts.
   mDelta.move = *move;

   const bool swimming = mWaterCoverage > 0.65f;
   // Only a change of state gets through, so the script is called once per crossing, and mSwimming
   // already has its new value when it runs.
   if (swimming != mSwimming)
   {
      mSwimming = swimming;
      if (isServerObject())
         Con::executef3(mDataBlock, swimming ? "onStartSwim" : "onStopSwim", getIdString());
   }

   if (mDamageState == Enabled)
   {
      setImageTriggerState(0, move->trigger[0]);
      setImageAltTriggerState(0, move->trigger[1]);
   }

   // Look and turn.
   if (mDamageState == Enabled)
   {
      const F32 startYaw = mRot.z;
      const Point3F startHead = mHead;

      F32 p = move->pitch;
      // The sway is added only while mTranquilizer is above zero, so the periods mTPitch and mTYaw
      // are not used as divisors otherwise.
      if (mTranquilizer > 0.0f)
         p += mSin(F32(Sim::getCurrentTime()) / mTPitch) * mTranquilizer;
      // Angles above pi mean a turn the other way: 6.2 becomes about -0.083. Without this the
      // clamp below would throw the head to its upper limit.
      if (p > M_PI_F)
         p -= M_2PI_F;
      mHead.x = mClampF(mHead.x + p, data->minLookAngle, data->maxLookAngle);

      F32 y = move->yaw;
      if (mTranquilizer > 0.0f)
         y += mCos(F32(Sim::getCurrentTime()) / mTYaw) * mTranquilizer;
      if (y > M_PI_F)
         y -= M_2PI_F;

      GameConnection* con = getControllingClient();
      // Free look turns the head and leaves the body's yaw alone. It needs mount node 0 or a
      // controlling client that is not in first person.
      const bool freeLook =
         move->freeLook && ((isMounted() && getMountNode() == 0) || (con && !con->isFirstPerson()));
      if (freeLook)
         mHead.z = mClampF(mHead.z + y, -data->maxFreelookAngle, data->maxFreelookAngle);
      else
      {
         mRot.z += y;
         // Outside free look the head's yaw returns to centre by halves, 0.8 to 0.4 to 0.2 on
         // successive ticks; the pitch does the same while another object is being controlled.
         mHead.z *= 0.5f;
         if (mControlObject)
            mHead.x *= 0.5f;
      }
      while (mRot.z < 0.0f)
         mRot.z += M_2PI_F;
      while (mRot.z > M_2PI_F)
         mRot.z -= M_2PI_F;

      mDelta.rot = mRot;
      // The delta vectors point from the new value back to the old one. The wrap keeps a turn
      // across zero short: from 0.1 to 6.2 gives about 0.18 instead of -6.1.
      mDelta.rotVec.set(0.0f, 0.0f, wrapPi(startYaw - mRot.z));
      mDelta.head = mHead;
      mDelta.headVec = startHead - mHead;
   }

   // Built after the turn, so this tick's movement already follows the new yaw.
   MatrixF zRot;
   zRot.set(Point3F(0.0f, 0.0f, mRot.z));

   // Desired movement.
   VectorF moveVec(0.0f, 0.0f, 0.0f);
   F32 moveSpeed = 0.0f;
   if (mState == MoveState && mDamageState == Enabled)
   {
      moveVec = zRot.getRightVector() * move->x + zRot.getForwardVector() * move->y;
      quantiseMoveDirection(move);
      const PlayerData::SpeedGroup& group = speedGroup(*data, mPose, mSwimming);
      // The larger of the two axis speeds wins; they are not added. With forward 10 and side 8, x
      // = 1 and y = 0.5 give max(5, 8) = 8. At y = 0 the backward term is zero and the side speed
      // decides.
      if (move->y > 0.0f)
         moveSpeed = getMax(group.forward * move->y, group.side * mFabs(move->x));
      else
         moveSpeed = getMax(group.backward * mFabs(move->y), group.side * mFabs(move->x));

      // A move stops a script-played or landing action; the test is on the sum of the components.
      const U32 land = landActionFor(mPose);
      // A landing group spans eight entries, so in the default poses 338 to 345 count as landing.
      const U32 action = mActionAnimation.action;
      if (moveVec.x + moveVec.y + moveVec.z != 0.0f &&
          (action >= U32(PlayerData::NumTableActions) || (action >= land && action < land + 8)))
         mActionAnimation.action = PlayerData::NullAction;
   }
   else
   {
      mMoveForward = 0;
      mMoveRight = 0;
   }

   // acc gathers changes of velocity for this tick, not accelerations: forces are multiplied by
   // TickSec before they are added, while jump and jet impulses go in whole.
   VectorF acc(0.0f, 0.0f, Gravity * mGravityMod * TickSec);
   bool runSurface = false;
   bool jumpSurface = false;
   VectorF contactNormal(0.0f, 0.0f, 0.0f);
   // Mounted or swimming, the normal stays zero and both flags stay false, so neither surface
   // branch below is taken.
   if (!isMounted() && !mSwimming)
   {
      findContact(&runSurface, &jumpSurface, &contactNormal);
      // Kept after contact ends, because a jump is still allowed for a few ticks off the ground
      // and the jet reads it too.
      if (jumpSurface)
         mJumpSurfaceNormal = contactNormal;
   }

   if (runSurface)
   {
      mJumping = false;
      mContactTimer = 0;

      // d is how hard acc presses into the surface. Taking it out stops gravity from driving the
      // body into the ground, and the extra 0.002 leaves a slight push outward: on flat ground an
      // acc.z of -0.6 becomes 0.002.
      const F32 d = -mDot(acc, contactNormal);
      if (d > 0.0f)
      {
         acc += contactNormal * (d + 0.002f);
         if (acc.len() < 0.0001f)
            acc.set(0.0f, 0.0f, 0.0f);
      }

      VectorF pv(0.0f, 0.0f, 0.0f);
      // With too little energy pv stays zero, so the run force below brakes the character instead
      // of driving it.
      if (mEnergy >= data->minRunEnergy)
      {
         pv = moveVec;
         if (moveSpeed != 0.0f)
            mEnergy -= data->runEnergyDrain;
      }

      // Bend the request into the surface; a still character has nothing to bend.
      const F32 pvLen = pv.len();
      if (!mJetting && pvLen > 0.0f)
      {
         // n is the horizontal direction across the path, and c is the contact normal without its
         // part along n. Removing the part of pv along c tilts the request up or down the slope
         // while its heading stays. The length test above prevents a division by zero.
         VectorF n;
         mCross(pv, VectorF(0.0f, 0.0f, 1.0f), &n);
         n *= 1.0f / pvLen;
         const VectorF c = contactNormal - n * mDot(n, contactNormal);
         pv -= c * mDot(pv, c);
      }
      if (!pv.isZero())
      {
         // Bending changes the length, so the direction is normalised and the speed put back.
         pv.normalize();
         pv *= moveSpeed;
      }

      // This is the change that would reach the wanted velocity in one tick. The force limit
      // spreads it over several ticks, and because pv may be zero it also does the stopping.
      VectorF runAcc = pv - (mVelocity + acc);
      F32 maxAcc = data->runForce / getMass() * TickSec;
      if (mState == RecoverState)
         maxAcc *= data->recoverRunForceScale;
      limitLength(runAcc, maxAcc);
      acc += runAcc;

      // Being on ground ends the old jump animation. It has to come before the jump code below, or
      // a jump started in this tick would lose its action at once.
      if (PlayerData::isJumpAction(mActionAnimation.action))
         mActionAnimation.action = PlayerData::NullAction;
   }
   else if (!contactNormal.isZero() &&
            (contactNormal.x * contactNormal.x > 0.0001f || contactNormal.y * contactNormal.y > 0.0001f ||
             contactNormal.z * contactNormal.z > 0.0001f))
   {
      // Too steep to run on: slide off it.
      mJumping = false;
      // Subtracting the normal part twice mirrors acc in the surface: a pull into the slope turns
      // into an equal push away from it.
      acc -= contactNormal * (2.0f * mDot(contactNormal, acc));
   }

   if (!runSurface)
   {
      if (!mSwimming && data->airControl > 0.0f)
      {
         VectorF pv = moveVec;
         if (!pv.isZero())
         {
            pv.normalize();
            pv *= moveSpeed;
         }
         // Only x and y are steered, so gravity alone keeps the vertical part. The limit is 0.3 of
         // what the run force allows on the ground.
         VectorF airAcc((pv.x - acc.x) * data->airControl, (pv.y - acc.y) * data->airControl, 0.0f);
         limitLength(airAcc, data->runForce / getMass() * TickSec * 0.3f);
         acc += airAcc;
         mContactTimer++;
      }
      else if (!mSwimming)
         mContactTimer++;
      else
      {
         // Pitch is applied inside yaw, so swimming forward follows the view up and down, and
         // move->z pushes along the tilted up axis.
         MatrixF xRot;
         xRot.set(Point3F(mHead.x, 0.0f, 0.0f));
         MatrixF swimRot;
         swimRot.mul(zRot, xRot);
         VectorF pv = swimRot.getRightVector() * move->x + swimRot.getForwardVector() * move->y +
                      swimRot.getUpVector() * move->z;
         if (mEnergy >= data->minRunEnergy)
         {
            if (moveSpeed != 0.0f)
               mEnergy -= data->runEnergyDrain;
         }
         else
            pv.set(0.0f, 0.0f, 0.0f);
         if (!pv.isZero())
         {
            pv.normalize();
            pv *= moveSpeed;
         }
         VectorF swimAcc = pv - mVelocity;
         limitLength(swimAcc, data->swim.force / getMass() * TickSec);
         acc += swimAcc;
         mContactTimer++;
      }
   }

   // Jump.
   const bool canJump = mState == MoveState && mDamageState == Enabled && !isMounted() && mJumpDelay == 0 &&
                        mEnergy >= data->minJumpEnergy && mJumpSurfaceLastContact < JumpSkipContactsMax;
   // Holding the trigger jumps again only once mJumpDelay has reached zero, and that counter runs
   // down in the branch below.
   if (move->trigger[2] && !isMounted() && canJump)
   {
      mJumping = true;
      if (mVelocity.z <= data->maxJumpSpeed)
      {
         const F32 fade = impulseFade(mVelocity.z, data->minJumpSpeed, data->maxJumpSpeed);
         VectorF dir = moveVec;
         if (!dir.isZero())
            dir.normalize();
         // Body scale counts for a quarter: a z scale of 1 gives 1.0 and a scale of 2 gives 1.25.
         const F32 height = mObjScale.z * 0.25f + 0.75f;
         const F32 impulse = data->jumpForce / getMass();
         if (data->jumpTowardsNormal)
         {
            // On flat ground the direction is at right angles to the normal, so dot is zero and
            // the jump goes straight up. Moving away from a slope makes dot positive and adds a
            // push along the movement.
            const F32 dot = mDot(dir, mJumpSurfaceNormal);
            if (dot <= 0.0f)
               acc.z += mJumpSurfaceNormal.z * height * impulse * fade;
            else
            {
               acc.x += dir.x * impulse * dot;
               acc.y += dir.y * impulse * dot;
               acc.z += mJumpSurfaceNormal.z * height * impulse * fade;
            }
         }
         else
            acc.z += height * impulse * fade;

         mJumpDelay = data->jumpDelay;
         mEnergy -= data->jumpEnergyDrain;

         const U32 group = jumpGroupFor(mPose, moveSpeed < 0.5f);
         U32 action = firstMatchingOf(group);
         if (action == PlayerData::NullAction)
            action = group;
         setActionThread(action, true, false, true, false);
         // Marks the last contact as too old, so no second jump can start until a jumpable surface
         // sets the count back to zero.
         mJumpSurfaceLastContact = JumpSkipContactsMax;
      }
   }
   else if (jumpSurface)
   {
      // The delay counts only ticks spent on a jumpable surface without a new jump; time in the
      // air does not shorten it.
      if (mJumpDelay > 0)
         mJumpDelay--;
      mJumpSurfaceLastContact = 0;
   }
   else
      mJumpSurfaceLastContact++;

   // Jet.
   const bool canJet = mState == MoveState && mDamageState == Enabled && !isMounted() &&
                       mEnergy >= data->jetMinJumpEnergy && data->jetJumpForce != 0.0f;
   if (move->trigger[1] && !isMounted() && canJet)
   {
      // The run code above has already read this flag, so it switches off the bending to the
      // surface from the next tick on. There is no delay as with jumps: holding the trigger pushes
      // and drains on each tick until energy or upward speed stops it.
      mJetting = true;
      if (mVelocity.z <= data->jetMaxJumpSpeed)
      {
         const F32 fade = impulseFade(mVelocity.z, data->jetMinJumpSpeed, data->jetMaxJumpSpeed);
         const F32 impulse = data->jetJumpForce / getMass();
         VectorF dir = moveVec;
         if (!dir.isZero())
            dir.normalize();
         const F32 dot = mDot(dir, mJumpSurfaceNormal);
         acc.z += mJumpSurfaceNormal.z * impulse * fade;
         if (dot > 0.0f)
         {
            acc.x += dir.x * impulse * dot;
            acc.y += dir.y * impulse * dot;
         }
         mEnergy -= data->jetJumpEnergyDrain;
      }
   }
   else
      mJetting = false;

   acc += mAppliedForce / getMass() * TickSec;
   mVelocity += acc;

   const F32 h = mSqrt(mVelocity.x * mVelocity.x + mVelocity.y * mVelocity.y);
   if (h > data->horizResistSpeed)
   {
      // With a resist speed of 10, a maximum of 20 and h at 25, s starts at 20 and then loses a
      // share of the 10 above the resist speed. Scaling x and y by s / h keeps the heading.
      F32 s = getMin(h, data->horizMaxSpeed);
      s -= (s - data->horizResistSpeed) * data->horizResistFactor * TickSec;
      mVelocity.x *= s / h;
      mVelocity.y *= s / h;
   }
   // Only upward speed is resisted here; falling is slowed by the drag further down.
   if (mVelocity.z > data->upResistSpeed)
   {
      mVelocity.z = getMin(mVelocity.z, data->upMaxSpeed);
      mVelocity.z -= (mVelocity.z - data->upResistSpeed) * data->upResistFactor * TickSec;
   }

   // A body at rest on the ground with buoyancy of 1 or less is left alone, so it stays at rest.
   if (mBuoyancy != 0.0f && !(mBuoyancy <= 1.0f && mVelocity.isZero() && runSurface))
   {
      F32 force = TickSec * Gravity * mBuoyancy * mGravityMod;
      // If two ticks at this speed would carry it above the liquid, only a tenth of the lift is
      // applied, which softens bobbing at the surface.
      if (getPosition().z + mVelocity.z * TickSec * 2.0f > mLiquidHeight)
         force *= 0.1f;
      mVelocity.z -= force;
   }

   mVelocity -= mVelocity * mDrag * TickSec;
   // Each component has to be within 0.01 of zero, the square root of 0.0001, before the velocity
   // is cleared.
   if (mVelocity.x * mVelocity.x <= 0.0001f && mVelocity.y * mVelocity.y <= 0.0001f &&
       mVelocity.z * mVelocity.z <= 0.0001f)
      mVelocity.set(0.0f, 0.0f, 0.0f);

   if (runSurface)
      mFalling = false;
   else if (typeid(*this) == typeid(Player))
   {
      VectorF local;
      mWorldToObj.mulV(mVelocity, &local);
      mFalling = local.z < -10.0f;
   }

   if (isServerObject() && move->trigger[2] && isMounted())
      Con::executef3(mDataBlock, "doDismount", getIdString());

   // mInWater makes these callbacks fire on the crossing only. It is updated on clients too, while
   // the script runs on the server alone.
   if (!mInWater && mWaterCoverage > 0.0f)
   {
      mInWater = true;
      if (isServerObject())
         Con::executef5(mDataBlock, "onEnterLiquid", getIdString(), Con::getFloatArg(mWaterCoverage),
                        mLiquidType.utf8());
   }
   else if (mInWater && mWaterCoverage <= 0.0f)
   {
      mInWater = false;
      if (isServerObject())
         Con::executef4(mDataBlock, "onLeaveLiquid", getIdString(), mLiquidType.utf8());
   }

   // The pose the triggers ask for.
   U32 pose = mPose;
   if (mSwimming)
      pose = PlayerData::SwimPose;
   else
   {
      if (runSurface)
      {
         // Crouch and prone need ground to run on and return at once, so they win over the weapon
         // poses when several triggers are held.
         if (move->trigger[3] && canCrouch())
         {
            applyPose(PlayerData::CrouchPose);
            return;
         }
         if (move->trigger[4] && canProne())
         {
            applyPose(PlayerData::PronePose);
            return;
         }
      }
      if (move->trigger[5] && canShotgun())
         pose = PlayerData::ShotgunPose;
      else if (move->trigger[6] && canSniper())
         pose = PlayerData::SniperPose;
      else if (move->trigger[7] && canMachinegun())
         pose = PlayerData::MachinegunPose;
      else if (move->trigger[8] && canRevolver())
         pose = PlayerData::RevolverPose;
      else if (canStand())
         pose = PlayerData::StandPose;
   }
   // If no trigger applies and canStand refuses, this is still the current pose, so a character
   // without room to rise keeps it.
   applyPose(pose);
}
