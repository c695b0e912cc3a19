// Player poses and stances: the pose change with its box, and the tests that allow each pose.
#include "V3D/player.h"

Point3F Player::poseBoxSize(U32 pose) const
{
   if (pose >= PlayerData::NumPoses || !getPlayerData())
      return Point3F(1.0f, 1.0f, 1.0f);
   return getPlayerData()->boxSize[pose];
}

void Player::applyPose(U32 pose)
{
   if (pose == mPose)
      return;
   mPose = pose;
   if (!isProperlyAdded())
      return;
   applyBoxSize(poseBoxSize(pose));
   // Without a physics layer there is no body to resize.
}

namespace
{
   /// The entry whose sequence allows each pose (stand and swim need none).
   constexpr S32 PoseAction[PlayerData::NumPoses] = {-1, 48, 64, -1, 80, 141, 189, 237};
} // namespace

bool Player::canStand()
{
   // Every character may stand: without a physics body every fit test passes.
   return mState == MoveState && mDamageState == Enabled && !isMounted() && !mSwimming;
}

static bool poseAllowed(const PlayerData* data, U32 pose, bool falling)
{
   if (!data || falling)
      return false;
   // Without a physics body every fit test passes; the shape must still have the pose's animation.
   return data->actionList[PoseAction[pose]].sequence != -1;
}

bool Player::canCrouch()
{
   return canStand() && poseAllowed(getPlayerData(), PlayerData::CrouchPose, mFalling);
}

bool Player::canProne()
{
   return canStand() && poseAllowed(getPlayerData(), PlayerData::PronePose, mFalling);
}

bool Player::canShotgun()
{
   return canStand() && poseAllowed(getPlayerData(), PlayerData::ShotgunPose, mFalling);
}

bool Player::canSniper()
{
   return canStand() && poseAllowed(getPlayerData(), PlayerData::SniperPose, mFalling);
}

bool Player::canMachinegun()
{
   return canStand() && poseAllowed(getPlayerData(), PlayerData::MachinegunPose, mFalling);
}

bool Player::canRevolver()
{
   return canStand() && poseAllowed(getPlayerData(), PlayerData::RevolverPose, mFalling);
}
