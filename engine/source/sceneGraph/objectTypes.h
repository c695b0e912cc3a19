// The type-mask bits that classify scene objects for every container query. Each class ORs its bits into
// its type mask in its constructor; scripts pass the same numbers, which the game framework publishes as
// the "$TypeMasks::" variables from the table below.
#pragma once

#include "platform/types.h"

enum SceneObjectTypes : U32
{
   DefaultObjectType = 0,
   StaticObjectType = 1u << 0,
   EnvironmentObjectType = 1u << 1,
   TerrainObjectType = 1u << 2,
   InteriorObjectType = 1u << 3,
   WaterObjectType = 1u << 4,
   TriggerObjectType = 1u << 5,
   MarkerObjectType = 1u << 6,
   LightObjectType = 1u << 8,
   GameBaseObjectType = 1u << 10,
   ShapeBaseObjectType = 1u << 12,
   CameraObjectType = 1u << 13,
   StaticShapeObjectType = 1u << 14,
   PlayerObjectType = 1u << 15,
   ItemObjectType = 1u << 16,
   VehicleObjectType = 1u << 17,
   VehicleBlockerObjectType = 1u << 18,
   ProjectileObjectType = 1u << 19,
   ExplosionObjectType = 1u << 20,
   CorpseObjectType = 1u << 21,
   DebrisObjectType = 1u << 22,
   PhysicalZoneObjectType = 1u << 23,
   StaticTSObjectType = 1u << 24,
   AIObjectType = 1u << 25,
   StaticRenderedObjectType = 1u << 26,
   DamagableItemObjectType = 1u << 27,
   TurretObjectType = 1u << 29,
};

/// One script name of a type bit.
struct SceneObjectTypeName
{
   const char* variable; ///< the console variable, "$TypeMasks::..."
   U32 value;
};

/// Every named bit in bit order; AIObjectType is set by the AI code, the others by the game framework.
inline constexpr SceneObjectTypeName gSceneObjectTypeNames[] = {
   {"$TypeMasks::StaticObjectType", StaticObjectType},
   {"$TypeMasks::EnvironmentObjectType", EnvironmentObjectType},
   {"$TypeMasks::TerrainObjectType", TerrainObjectType},
   {"$TypeMasks::InteriorObjectType", InteriorObjectType},
   {"$TypeMasks::WaterObjectType", WaterObjectType},
   {"$TypeMasks::TriggerObjectType", TriggerObjectType},
   {"$TypeMasks::MarkerObjectType", MarkerObjectType},
   {"$TypeMasks::LightObjectType", LightObjectType},
   {"$TypeMasks::GameBaseObjectType", GameBaseObjectType},
   {"$TypeMasks::ShapeBaseObjectType", ShapeBaseObjectType},
   {"$TypeMasks::CameraObjectType", CameraObjectType},
   {"$TypeMasks::StaticShapeObjectType", StaticShapeObjectType},
   {"$TypeMasks::PlayerObjectType", PlayerObjectType},
   {"$TypeMasks::ItemObjectType", ItemObjectType},
   {"$TypeMasks::VehicleObjectType", VehicleObjectType},
   {"$TypeMasks::VehicleBlockerObjectType", VehicleBlockerObjectType},
   {"$TypeMasks::ProjectileObjectType", ProjectileObjectType},
   {"$TypeMasks::ExplosionObjectType", ExplosionObjectType},
   {"$TypeMasks::CorpseObjectType", CorpseObjectType},
   {"$TypeMasks::DebrisObjectType", DebrisObjectType},
   {"$TypeMasks::PhysicalZoneObjectType", PhysicalZoneObjectType},
   {"$TypeMasks::StaticTSObjectType", StaticTSObjectType},
   {"$TypeMasks::AIObjectType", AIObjectType},
   {"$TypeMasks::StaticRenderedObjectType", StaticRenderedObjectType},
   {"$TypeMasks::DamagableItemObjectType", DamagableItemObjectType},
   {"$TypeMasks::TurretObjectType", TurretObjectType},
};
