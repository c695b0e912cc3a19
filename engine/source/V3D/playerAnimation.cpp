// Player animation: playing and choosing actions, the per-tick action bookkeeping, the arm, head and
// recoil threads, spine masks in first person, thread setup for a datablock, and death offsets.
#include "V3D/player.h"

#include "console/console.h"
#include "core/strings/stringFunctions.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <typeinfo>

namespace
{
   // Look angles run linearly over a thread's 0 to 1 range: -1.39626 gives 0, level (0) gives 0.5,
   // and +1.39626 gives about 1. Users clamp the result, so steeper angles stay on the end pose.
   constexpr F32 ArmLookMin = -1.39626f;
   constexpr F32 ArmLookSpan = 2.79253f;
   constexpr F32 TransitionTime = 0.25f;
   constexpr F32 JumpTransitionTime = 0.15f;

   /// The root variants draw from one generator, seeded once, so that a run repeats itself.
   MRandomLCG& rootRandom()
   {
      // Built on the first call and then shared by all players, so the variants one player gets
      // depend on how many draws others made before.
      static MRandomLCG generator(0x1234);
      return generator;
   }

   // Matches five groups of eight list positions: 133-140, 181-188, 229-236, 290-297 and 338-345.
   // The numbers are indices into actionList, so they must move whenever the table's order does.
   // tickAction rescales the playback speed of these actions.
   bool isLandAction(U32 action)
   {
      const auto in = [action](U32 first) { return action >= first && action < first + 8; };
      return in(133) || in(181) || in(229) || in(290) || in(338);
   }

   // Indexed directly by mPose in recoilName, so the entries here and in ReloadBase must keep the
   // order of the pose enum.
   const char* const RecoilBase[PlayerData::NumPoses] = {"stand_recoil",   "crouch_recoil",     "prone_recoil",
                                                         "swim_recoil",    "shotgun_recoil",    "sniper_recoil",
                                                         "machinegun_recoil", "revolver_recoil"};
   const char* const ReloadBase[PlayerData::NumPoses] = {"stand_reload",   "crouch_reload",     "prone_reload",
                                                         "swim_reload",    "shotgun_reload",    "sniper_reload",
                                                         "machinegun_reload", "revolver_reload"};
} // namespace

// Exact float comparison works here because pickActionAnimation copies mAnimDir straight from an
// entry's own dir. Entries with no sequence or zero speed never match.
bool Player::matchesAnimDir(U32 action) const
{
   const PlayerData::ActionAnimation& a = getPlayerData()->actionList[action];
   return a.sequence != -1 && a.speed != 0.0f && a.dir == mAnimDir;
}

// Writes dir on a match and leaves it alone otherwise. With no movement wanted, an entry whose dir
// is zero can still match, which is why movingIn tests for a zero direction before storing it.
bool Player::matchesMovingDir(U32 action, VectorF* dir) const
{
   const PlayerData::ActionAnimation& a = getPlayerData()->actionList[action];
   if (a.sequence == -1 || a.speed == 0.0f)
      return false;
   VectorF want;
   // typeid compares the exact dynamic type, so every subclass takes the velocity branch even if
   // it is driven by move input.
   if (typeid(*this) == typeid(Player))
      want.set(F32(mMoveRight), F32(mMoveForward), 0.0f);
   else
   {
      // AI characters match by where they actually go, one unit a second and more counting.
      VectorF local;
      // Velocity is turned into object space first, because entry directions are relative to the
      // character. A local velocity of (0.4, 3, 0) becomes (0, 1, 0), plain forward.
      mWorldToObj.mulV(mVelocity, &local);
      const auto unit = [](F32 v) { return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : 0.0f); };
      want.set(unit(local.x), unit(local.y), 0.0f);
   }
   if (a.dir != want)
      return false;
   *dir = a.dir;
   return true;
}

// Tests up to nine entries and stops early at actionCount. The lowest matching index wins, and
// NullAction means none matched.
U32 Player::firstMatchingOf(U32 first) const
{
   const PlayerData* data = getPlayerData();
   for (U32 i = first; i < first + 9 && S32(i) < data->actionCount; i++)
      if (matchesAnimDir(i))
         return i;
   return PlayerData::NullAction;
}

void Player::setActionThread(U32 action, bool forward, bool hold, bool wait, bool fsp, bool forceSet)
{
   const PlayerData* data = getPlayerData();
   // Asking again for the running action does nothing, so pickActionAnimation can be called every
   // tick without restarting the sequence or renewing its delay. forceSet overrides this.
   if (!data || (action == mActionAnimation.action && !forceSet))
      return;
   // The list holds actionCount entries; anything past them is not an action of this datablock.
   if (action >= U32(PlayerData::NumActionAnims) || S32(action) >= data->actionCount)
   {
      Con::errorf("Player::setActionThread(%d): Player action out of range", action);
      return;
   }
   const PlayerData::ActionAnimation& anim = data->actionList[action];
   // An entry without a sequence leaves the previous action and all its flags running.
   if (anim.sequence == -1)
      return;

   // The bookkeeping is stored before the thread is checked, so the action is remembered even when
   // there is no shape to play it on. Holding implies waiting, and fsp also decides whether
   // advanceThreads moves this thread on the server.
   mActionAnimation.action = action;
   mActionAnimation.forward = forward;
   mActionAnimation.firstPerson = fsp;
   mActionAnimation.holdAtEnd = hold;
   mActionAnimation.waitForEnd = hold || wait;
   mActionAnimation.animateOnServer = fsp;
   mActionAnimation.atEnd = false;
   mActionAnimation.delayTicks = NewActionDelay;

   TSThread* thread = mActionAnimation.thread;
   if (!mShapeInstance || !thread)
      return;
   const bool jump = PlayerData::isJumpAction(action);
   // Clients blend into the new sequence, while the server switches at once. A reversed action
   // starts at position 1 with a negative scale; a reversed jump, for example, runs at -1.5.
   if (isClientObject())
   {
      const F32 scale = (forward ? 1.0f : -1.0f) * (jump ? 1.5f : 1.0f);
      mShapeInstance->transitionToSequence(thread, anim.sequence, forward ? 0.0f : 1.0f,
                                           jump ? JumpTransitionTime : TransitionTime, true);
      thread->setTimeScale(scale);
   }
   else
      mShapeInstance->setSequence(thread, anim.sequence, forward ? 0.0f : 1.0f);
}

// Works in two steps: a root entry is found by the last facing direction mAnimDir, then a moving
// entry overrides it if one matches. Jetting goes before falling, falling before swimming, and
// swimming before the pose. Needs a datablock, which chooseAction checks.
void Player::pickActionAnimation()
{
   const PlayerData* data = getPlayerData();
   U32 action = 0;
   bool fsp = false;
   VectorF dir;
   // The first moving entry of [first, first + count) that matches takes over, turning the animation.
   const auto movingIn = [&](U32 first, U32 count, U32* into) {
      for (U32 i = first; i < first + count; i++)
         if (matchesMovingDir(i, &dir))
         {
            // A zero direction must not replace mAnimDir, or the root lookup would lose the way
            // the character last moved.
            if (!dir.isZero())
               mAnimDir = dir;
            *into = i;
            return true;
         }
      return false;
   };
   const auto rootIn = [&](U32 first, U32 fallback) {
      for (U32 i = first; i < first + 8; i++)
         if (matchesAnimDir(i))
            return i;
      return fallback;
   };

   if (isMounted())
   {
      // While mounted, just the first eight actions are swapped for one another. Any other running
      // action, such as one set for the seat, is left in place.
      if (mActionAnimation.action < 8)
         for (U32 i = 0; i < 8; i++)
            if (matchesAnimDir(i))
            {
               setActionThread(i, true, false, false, false);
               break;
            }
      return;
   }
   if (mJetting)
   {
      if (!movingIn(308, 7, &action))
         action = 0;
   }
   else if (mFalling)
   {
      U32 first = 316;
      switch (mPose)
      {
      case PlayerData::ShotgunPose: first = 111; break;
      case PlayerData::SniperPose: first = 159; break;
      case PlayerData::MachinegunPose: first = 207; break;
      case PlayerData::RevolverPose: first = 268; break;
      default: break;
      }
      if (!movingIn(first, 7, &action))
         action = 0;
   }
   else if (mSwimming)
   {
      // The root is chosen first and movingIn overwrites it on a match, so its result can be
      // ignored. Swimming and jetting share the moving entries 308-314.
      action = rootIn(298, 300);
      movingIn(308, 7, &action);
   }
   else
   {
      // These poses keep their spine animation in first person and are advanced on the server,
      // since setActionThread stores fsp for both uses.
      fsp = mPose == PlayerData::CrouchPose || mPose == PlayerData::PronePose || mPose >= PlayerData::ShotgunPose;
      // In whole degrees both tests accept 91 to 269: 90 and 270 count as right, 91 and 269 as
      // left.
      const bool leftish = mMoveAngle > 90 && mMoveAngle < 270;
      const bool runLeft = !(mMoveAngle < 91 || mMoveAngle > 269);
      switch (mPose)
      {
      case PlayerData::StandPose:
         // Above 9 the plain standing root plays and the function returns early, so neither the
         // variants nor the moving entries are considered.
         if (mContactTimer > 9)
         {
            setActionThread(rootIn(0, 2), true, false, false, fsp);
            return;
         }
         // A new variant is drawn when the current animation has ended, so the idle does not
         // change halfway through.
         if (mActionAnimation.atEnd)
            mRootVariant = S32(rootRandom().randI() % 5);
         {
            // Each variant is a row of eight entries from 0 to 39, just below the moving entries
            // at 40. Root 3 with variant 2 gives 3 + 16 = 19; with no match, variant 2 gives 18.
            const U32 i = rootIn(0, PlayerData::NullAction);
            action = i != PlayerData::NullAction ? i + 8 * mRootVariant : 8 * mRootVariant + 2;
         }
         movingIn(40, 8, &action);
         break;
      case PlayerData::CrouchPose:
         action = rootIn(48, 0);
         movingIn(56, 8, &action);
         break;
      case PlayerData::PronePose:
         action = rootIn(64, 0);
         movingIn(72, 8, &action);
         break;
      case PlayerData::ShotgunPose:
      case PlayerData::RevolverPose:
      {
         // Both weapons use the same layout, with the revolver's entries 157 places after the
         // shotgun's: 80 and 237, 88 and 245, 97 and 254, 105 and 262.
         const bool shotgun = mPose == PlayerData::ShotgunPose;
         const U32 root = shotgun ? 80 : 237;
         action = rootIn(root, shotgun ? 82 : 239);
         // Index 82 (239 for the revolver) is both the third root and the fallback, so cover poses
         // are skipped when it was chosen.
         if (mInCover && action != (shotgun ? 82u : 239u))
         {
            // Standing and crouched cover, by hold: entries after the stance's cover-root group.
            const U32 cover = shotgun ? 88 : 245;
            // For the shotgun with mCoverPose set, hold 0 gives 88 or 89, hold 1 gives 92 and
            // other holds 93. Without it, hold 0 gives 90 or 91, and holds 1, 2 and 3 give 94, 95
            // and 96.
            if (mCoverPose)
               action = mCoverHold == 0 ? cover + (leftish ? 1 : 0) : cover + (mCoverHold == 1 ? 4 : 5);
            else if (mCoverHold == 0)
               action = cover + 2 + (leftish ? 1 : 0);
            else
               action = cover + 5 + U32(getMin(mCoverHold, 3));
         }
         if (mInCover && (mMoveForward || mMoveRight))
         {
            // Yields 105 to 108 for the shotgun, two per stance. If the shape lacks that sequence,
            // the cover action picked above stays. movingIn is not called here, so moving in cover
            // does not change mAnimDir.
            const U32 run = (shotgun ? 105 : 262) + (mCoverPose ? 0 : 2) + (runLeft ? 1 : 0);
            if (data->actionList[run].sequence != -1)
               action = run;
         }
         else
            movingIn(shotgun ? 97 : 254, 8, &action);
         break;
      }
      case PlayerData::SniperPose:
         action = rootIn(141, 143);
         movingIn(149, 8, &action);
         break;
      case PlayerData::MachinegunPose:
         action = rootIn(189, 191);
         movingIn(197, 8, &action);
         break;
      default:
         action = 0;
         break;
      }
   }
   setActionThread(action, true, false, false, fsp);
}

// Outside MoveState, or when damage is not Enabled, the current action stays, so movement cannot
// replace a death animation.
void Player::chooseAction()
{
   if (mState != MoveState || mDamageState != Enabled || !getPlayerData())
      return;
   pickActionAnimation();
}

void Player::tickAction()
{
   if (isClientObject())
      updateFootsteps();
   ActionAnimationState& a = mActionAnimation;
   // Must run before the choice below, as both the wait test and the standing variants read atEnd.
   // Forward play ends at position 1, reversed play at 0.
   if (a.action != PlayerData::NullAction && a.thread)
      a.atEnd = a.thread->getPos() == (a.forward ? 1.0f : 0.0f);

   if (mMountPending)
      mMountPending = isMounted() ? 0 : mMountPending - 1;

   // Short-circuiting matters: the delay counts down only once waiting is over and the action is
   // not held. A pending mount freezes the countdown, but a delay already at or below 0 still lets
   // a choice through. A held action is never replaced here.
   if (a.action == PlayerData::NullAction ||
       ((!a.waitForEnd || a.atEnd) && !a.holdAtEnd && (a.delayTicks -= mMountPending ? 0 : 1) <= 0))
   {
      // Runs before chooseAction so that script hears of the finished action while it is still
      // current. Actions inside the built-in table do not report.
      if (isServerObject() && a.action != PlayerData::NullAction && a.action >= U32(PlayerData::NumTableActions))
         Con::executef3(mDataBlock, "animationDone", getIdString());
      chooseAction();
   }

   // Done after the choice, so a newly picked action gets its scale in the same tick. With an
   // entry speed of 4 and a velocity of 6 along its direction, playback runs at 1.5, unless
   // maxTimeScale is lower.
   if (a.thread && isLandAction(a.action))
   {
      const PlayerData::ActionAnimation& anim = getPlayerData()->actionList[a.action];
      F32 scale = 1.0f;
      if (anim.velocityScale && anim.speed != 0.0f)
      {
         VectorF local;
         mWorldToObj.mulV(mVelocity, &local);
         scale = getMin(mFabs(mDot(local, anim.dir)) / anim.speed, getPlayerData()->maxTimeScale);
      }
      a.thread->setTimeScale(a.forward ? scale : -scale);
   }
}

// Returns true only when the sequence really changed. False therefore also covers a sequence that
// is already set, and then mArmAnimation.action keeps its old index.
bool Player::setArmThread(U32 action)
{
   const PlayerData* data = getPlayerData();
   if (!mShapeInstance || !data)
      return false;
   // Indices past the datablock's entries are refused like those past the list.
   if (action >= U32(PlayerData::NumActionAnims) || S32(action) >= data->actionCount)
   {
      Con::errorf("Player::setArmThread(%d): Player action out of range", action);
      return false;
   }
   if (!mArmAnimation.thread)
   {
      mArmAnimation.thread = mShapeInstance->addThread();
      if (!mArmAnimation.thread)
         return false;
      // Time scale 0 stops the thread from running by itself; poseHeadThreads sets its position
      // from the look angle.
      mArmAnimation.thread->setTimeScale(0.0f);
   }
   const PlayerData::ActionAnimation& anim = data->actionList[action];
   if (anim.sequence == -1 || anim.sequence == mArmAnimation.thread->getSequence())
      return false;
   mShapeInstance->setSequence(mArmAnimation.thread, anim.sequence, 0.0f);
   mArmAnimation.action = action;
   setMaskBits(ActionMask);
   return true;
}

bool Player::setArmThread(const char* name)
{
   const PlayerData* data = getPlayerData();
   if (!data)
      return false;
   // The search starts at 1, so entry 0 cannot be chosen by name. Case is ignored, and the first
   // entry with the name decides the result.
   for (S32 i = 1; i < data->actionCount; i++)
      if (dStricmp(data->actionList[i].name, name) == 0)
         return setArmThread(U32(i));
   return false;
}

bool Player::playArmThreadOnce(const char* name, F32 timeScale)
{
   // A one-shot already running is not interrupted; the caller gets true although the new name was
   // not started.
   if (mArmPlayOnce)
      return true;
   // Has to be read before setArmThread overwrites it, as advanceThreads returns to this action
   // when the one-shot ends.
   const U32 saved = mArmAnimation.action;
   if (!setArmThread(name))
      return false;
   mArmSavedAction = saved;
   mArmPlayOnceTimeScale = timeScale;
   mArmPlayOnce = true;
   mShapeInstance->setPos(mArmAnimation.thread, 0.0f);
   mArmAnimation.thread->setTimeScale(timeScale);
   return true;
}

// With no one-shot running, this starts one at the last used time scale. Otherwise it blends into
// the named sequence at the current position and keeps the saved action, so the arm still returns
// to its earlier pose. An unknown name also returns true, because the running one-shot continues.
bool Player::transitionArmThreadOnce(const char* name)
{
   if (!mArmPlayOnce)
      return playArmThreadOnce(name, mArmPlayOnceTimeScale);
   const PlayerData* data = getPlayerData();
   for (S32 i = 1; i < data->actionCount; i++)
      if (dStricmp(data->actionList[i].name, name) == 0 && data->actionList[i].sequence != -1)
      {
         mShapeInstance->transitionToSequence(mArmAnimation.thread, data->actionList[i].sequence,
                                              mArmAnimation.thread->getPos(), TransitionTime, true);
         return true;
      }
   return true;
}

void Player::poseHeadThreads(F32 dt)
{
   const PlayerData* data = getPlayerData();
   if (!mShapeInstance || !data)
      return;
   const Point3F head = mDelta.head + mDelta.headVec * dt;
   // A one-shot advances by time, so setting the position from the look angle would overwrite its
   // progress. While a control object is in use the arm rests at the level pose, 0.5.
   if (mArmAnimation.thread && !mArmPlayOnce)
   {
      const F32 pos = mControlObject ? 0.5f : mClampF((head.x - ArmLookMin) / ArmLookSpan, 0.0f, 1.0f);
      mShapeInstance->setPos(mArmAnimation.thread, pos);
   }
   if (mHeadThread)
      mShapeInstance->setPos(mHeadThread, mClampF((head.x - ArmLookMin) / ArmLookSpan, 0.0f, 1.0f));
   // Maps -maxLookAngle to 0 and +maxLookAngle to 1. With a limit of 1.4, a head turn of 0.7 gives
   // 2.1 / 2.8 = 0.75. The limit must be above zero.
   if (mHeadSideThread)
      mShapeInstance->setPos(mHeadSideThread,
                             mClampF((head.z + data->maxLookAngle) / (2.0f * data->maxLookAngle), 0.0f, 1.0f));
}

void Player::maskSpineNodes(bool firstPerson)
{
   const PlayerData* data = getPlayerData();
   if (!mShapeInstance || !data)
      return;
   // Mode 0 hands the spine back to the animation, so this has to be called again when the view or
   // the action changes. Actions flagged firstPerson keep their spine motion in either view.
   const U32 mode = firstPerson && !mActionAnimation.firstPerson
                       ? U32(TSShapeInstance::NodeMaskRotation | TSShapeInstance::NodeMaskPosX |
                             TSShapeInstance::NodeMaskPosY | TSShapeInstance::NodeMaskPosZ)
                       : 0u;
   for (S32 node : data->spineNode)
      if (node != -1)
         mShapeInstance->setNodeControl(node, mode);
}

void Player::advanceThreads(F32 dt)
{
   if (!mShapeInstance)
      return;
   if (mActionAnimation.thread && (isClientObject() || mActionAnimation.animateOnServer))
      mShapeInstance->advanceTime(dt, mActionAnimation.thread);
   if (mRecoilThread)
      mShapeInstance->advanceTime(dt, mRecoilThread);
   if (mArmPlayOnce && mArmAnimation.thread)
   {
      mShapeInstance->advanceTime(dt, mArmAnimation.thread);
      // The server ends the one-shot: it stops the clock, gives the arm back to poseHeadThreads
      // and restores the saved action, whose change setArmThread marks for sending.
      if (isServerObject() && mArmAnimation.thread->getPos() == 1.0f)
      {
         mArmAnimation.thread->setTimeScale(0.0f);
         mArmPlayOnce = false;
         setArmThread(mArmSavedAction);
      }
      // The server updates the node transforms just for a one-shot, after the threads have
      // advanced; clients do so on every call.
      if (isServerObject())
         mShapeInstance->animate();
   }
   if (isClientObject())
      mShapeInstance->animate();
}

// A jumping shotgun pose at move angle 90 gives "shotgun_recoil_jump_90", and in cover with hold
// 2, not jumping, "shotgun_recoil_cover_180". Recoil 3 uses the reload names, which ignore both
// jumping and angle.
String Player::recoilName(S32 recoil) const
{
   const U32 pose = mPose < PlayerData::NumPoses ? mPose : 0;
   if (recoil == 3)
      return String(ReloadBase[pose]) + (mInCover ? "_cover" : "");
   String name = RecoilBase[pose];
   if (pose >= PlayerData::ShotgunPose && mJumping)
      name += "_jump";
   if (mInCover)
   {
      static const char* const holds[4] = {"", "_cover_0", "_cover_180", "_cover_90"};
      name += holds[mCoverHold >= 0 && mCoverHold <= 3 ? mCoverHold : 0];
   }
   else
      name += String::ToString("_%d", mMoveAngle);
   return name;
}

void Player::onImageRecoil(U32 slot, S32 recoil)
{
   VARNOK_UNUSED(slot);
   if (!mShapeInstance || recoil < 1 || recoil > 3)
      return;
   const F32 timeScale = recoil == 3 ? 1.5f / getAnimTimeScale() : 1.0f;
   const S32 seq = mShapeInstance->getShape()->findSequence(recoilName(recoil));
   // If the shape lacks the named sequence, an existing thread replays the sequence it already
   // has. A different sequence gets a fresh thread, while the same one is simply rewound.
   if (seq != -1)
   {
      if (!mRecoilThread)
         mRecoilThread = mShapeInstance->addThread();
      else if (seq != mRecoilSequence)
      {
         mShapeInstance->destroyThread(mRecoilThread);
         mRecoilThread = mShapeInstance->addThread();
      }
      mRecoilSequence = seq;
      mShapeInstance->setSequence(mRecoilThread, seq, 0.0f);
   }
   if (mRecoilThread)
   {
      mShapeInstance->setPos(mRecoilThread, 0.0f);
      mRecoilThread->setTimeScale(timeScale);
   }
}

// Requires a datablock and a shape instance, neither of which is tested. Old thread pointers are
// overwritten without being destroyed, and every thread is added anew to the current shape
// instance.
void Player::setupThreads(PlayerData* oldData)
{
   PlayerData* data = getPlayerData();
   const U32 oldArm = mArmAnimation.action;
   mArmAnimation.action = PlayerData::NullAction;
   mArmAnimation.thread = nullptr;
   if (data->lookAction)
   {
      mArmAnimation.thread = mShapeInstance->addThread();
      if (mArmAnimation.thread)
         mArmAnimation.thread->setTimeScale(0.0f);
      // The arm action is carried over by name, since the same index can mean another entry in the
      // new datablock. The old default look is not carried over this way.
      if (oldData && oldArm != PlayerData::NullAction && S32(oldArm) != oldData->lookAction &&
          S32(oldArm) < oldData->actionCount)
         setArmThread(oldData->actionList[oldArm].name);
      if (mArmAnimation.action == PlayerData::NullAction)
      {
         // Reached when nothing was carried over by name. The old index is reused if it fits the
         // new list, otherwise lookAction is taken.
         const U32 arm = oldArm != PlayerData::NullAction && S32(oldArm) < data->actionCount ? oldArm
                                                                                           : U32(data->lookAction);
         if (mArmAnimation.thread && data->actionList[arm].sequence != -1)
         {
            mArmAnimation.action = arm;
            mShapeInstance->setSequence(mArmAnimation.thread, data->actionList[arm].sequence, 0.0f);
         }
      }
   }

   const TSShape* shape = mShapeInstance->getShape();
   mHeadThread = mHeadSideThread = nullptr;
   // Both head sequences are optional. Their threads stay at time scale 0 because poseHeadThreads
   // places them, and it skips null ones.
   if (const S32 seq = shape->findSequence("head"); seq != -1)
   {
      mHeadThread = mShapeInstance->addThread();
      mShapeInstance->setSequence(mHeadThread, seq, 0.0f);
      mHeadThread->setTimeScale(0.0f);
   }
   if (const S32 seq = shape->findSequence("headside"); seq != -1)
   {
      mHeadSideThread = mShapeInstance->addThread();
      mShapeInstance->setSequence(mHeadSideThread, seq, 0.0f);
      mHeadSideThread->setTimeScale(0.0f);
   }

   mRecoilThread = nullptr;
   if (isClientObject())
      for (S32 seq : data->recoilSequence)
         if (seq != -1)
         {
            mRecoilThread = mShapeInstance->addThread();
            mShapeInstance->setSequence(mRecoilThread, seq, 0.0f);
            mRecoilThread->setTimeScale(0.0f);
            mRecoilSequence = seq;
         }

   mActionAnimation.thread = mShapeInstance->addThread();
   // NullAction makes the next tickAction go to chooseAction at once, without waiting for a delay.
   mActionAnimation.action = PlayerData::NullAction;
}

void Player::updateDeathOffsets()
{
   if (!inDeathAnim() || !mShapeInstance)
   {
      mDeath.clear();
      return;
   }
   TSThread* thread = mActionAnimation.thread;
   const F32 pos = thread->getPos();
   MatrixF delta;
   // Takes the ground motion between the last and the current position: going from 0.4 to 0.5
   // yields the movement of that tenth of the sequence. lastPos must be updated afterwards, or
   // motion would be counted twice.
   mShapeInstance->getGroundDelta(thread, mDeath.lastPos, pos, &delta);
   mDeath.posAdd = delta.getPosition();
   mDeath.lastPos = pos;
}

bool Player::inDeathAnim() const
{
   const PlayerData* data = getPlayerData();
   // The thread and the range are checked before actionList is indexed, so updateDeathOffsets can
   // use the thread without a test of its own.
   return data && mActionAnimation.thread && mActionAnimation.action < U32(data->actionCount) &&
          data->actionList[mActionAnimation.action].death;
}

bool Player::inSittingAnim() const
{
   const PlayerData* data = getPlayerData();
   if (!data || !mActionAnimation.thread || mActionAnimation.action >= U32(data->actionCount))
      return false;
   const char* name = data->actionList[mActionAnimation.action].name;
   return dStricmp(name, "Sitting") == 0 || dStricmp(name, "Scoutroot") == 0;
}

// Eases the body towards the slope beneath it and sinks it to meet the ground. A negative dt means
// a full tick and stores the new state; otherwise dt is a fraction of a tick and just shapes the
// matrix. mat is left untouched when there is no ground or the conditions for leaning fail.
void Player::conformToGround(const Point3F& pos, const Point3F& rot, F32 dt, MatrixF* mat)
{
   Container* container = getContainer();
   const PlayerData* data = getPlayerData();
   if (!container || !data)
      return;
   const F32 radius = data->boxSize[PlayerData::StandPose].x * 0.5f;
   // Keeps the rays from hitting this player's own body. It is switched back on before the early
   // return for missing ground.
   disableCollision();
   RayInfo hit;
   const bool ground =
      container->castRay(pos + Point3F(0, 0, 0.1f), pos - Point3F(0, 0, 4.0f), sDeathConformMask, &hit);
   VectorF target = hit.normal;
   bool corners = false;
   // A z of 0.995 is a slope of about 5.7 degrees; flatter ground uses the normal of the single
   // hit. If a corner finds no ground, that normal is used as well.
   if (ground && hit.normal.z < 0.995f)
   {
      // On a slope the plane through three corners' ground points gives a steadier lean.
      const Point3F offsets[3] = {{radius, radius, 0}, {-radius, radius, 0}, {radius, -radius, 0}};
      Point3F points[3];
      U32 found = 0;
      for (const Point3F& offset : offsets)
      {
         RayInfo corner;
         const Point3F at = pos + offset;
         if (container->castRay(at + Point3F(0, 0, 1.0f), at - Point3F(0, 0, 4.0f), sDeathConformMask, &corner))
            points[found++] = corner.point;
      }
      if (found == 3)
      {
         VectorF n;
         mCross(points[1] - points[0], points[2] - points[0], &n);
         if (n.z < 0.0f)
            n = -n;
         if (n.len() > 0.0f)
         {
            n.normalize();
            target = n;
            corners = true;
         }
      }
   }
   enableCollision();
   if (!ground)
      return;

   const F32 rate = dt >= 0.0f ? dt * TickSec : TickSec;
   // Moves by at most step and never overshoots: from 0 towards 0.3 in steps of 0.25 gives 0.25,
   // then 0.3.
   const auto toward = [](F32 from, F32 to, F32 step) {
      return from < to ? getMin(from + step, to) : getMax(from - step, to);
   };
   VectorF normal = mDeath.curNormal;
   normal.x = toward(normal.x, target.x, rate * 0.25f);
   normal.y = toward(normal.y, target.y, rate * 0.25f);
   normal.z = toward(normal.z, target.z, rate * 0.25f);
   F32 sink = mDeath.curSink;

   const F32 height = pos.z - hit.point.z;
   // An upright normal passes too, as z counts. The test rules out a normal near zero in all axes,
   // which could not be normalized below.
   const bool leaning = normal.x * normal.x > 0.0001f || normal.y * normal.y > 0.0001f ||
                        normal.z * normal.z > 0.0001f;
   if (height < 2.2f && leaning && target.z > 0.01f)
   {
      VectorF up = normal;
      up.normalize();
      // Right comes from heading and up, then forward from up and right, so the axes stay
      // perpendicular while the body keeps its yaw on the slope.
      const VectorF heading(mSin(rot.z), mCos(rot.z), 0.0f);
      VectorF right;
      mCross(heading, up, &right);
      right.normalize();
      VectorF forward;
      mCross(up, right, &forward);
      // Radius times the slope's tangent. A normal of (0.6, 0, 0.8) with radius 0.5 gives 0.375,
      // halved to 0.1875 for a corner plane. The check on target.z above keeps the division sound.
      F32 wanted = radius * mSqrt(target.x * target.x + target.y * target.y) / target.z;
      if (corners)
         wanted *= 0.5f;
      sink = toward(sink, wanted, rate * 0.15f);
      mat->identity();
      mat->setColumn(0, right);
      mat->setColumn(1, forward);
      mat->setColumn(2, up);
      mat->setColumn(3, pos - Point3F(0, 0, sink));
   }
   // Frames between ticks all start from the last tick's state, so the frame rate does not change
   // how fast the body settles.
   if (dt < 0.0f)
   {
      mDeath.curNormal = normal;
      mDeath.curSink = sink;
   }
}
