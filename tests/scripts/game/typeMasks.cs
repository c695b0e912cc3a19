// The type-mask variables name the bits of the object types, each the bit's integer value; the AI's own
// bit is left to the AI code to name.
echo("Static " @ $TypeMasks::StaticObjectType);
echo("Environment " @ $TypeMasks::EnvironmentObjectType);
echo("Terrain " @ $TypeMasks::TerrainObjectType);
echo("Interior " @ $TypeMasks::InteriorObjectType);
echo("Water " @ $TypeMasks::WaterObjectType);
echo("Trigger " @ $TypeMasks::TriggerObjectType);
echo("Marker " @ $TypeMasks::MarkerObjectType);
echo("Light " @ $TypeMasks::LightObjectType);
echo("GameBase " @ $TypeMasks::GameBaseObjectType);
echo("ShapeBase " @ $TypeMasks::ShapeBaseObjectType);
echo("Camera " @ $TypeMasks::CameraObjectType);
echo("StaticShape " @ $TypeMasks::StaticShapeObjectType);
echo("Player " @ $TypeMasks::PlayerObjectType);
echo("Item " @ $TypeMasks::ItemObjectType);
echo("Vehicle " @ $TypeMasks::VehicleObjectType);
echo("VehicleBlocker " @ $TypeMasks::VehicleBlockerObjectType);
echo("Projectile " @ $TypeMasks::ProjectileObjectType);
echo("Explosion " @ $TypeMasks::ExplosionObjectType);
echo("Corpse " @ $TypeMasks::CorpseObjectType);
echo("Debris " @ $TypeMasks::DebrisObjectType);
echo("PhysicalZone " @ $TypeMasks::PhysicalZoneObjectType);
echo("StaticTS " @ $TypeMasks::StaticTSObjectType);
echo("AI " @ $TypeMasks::AIObjectType);
echo("StaticRendered " @ $TypeMasks::StaticRenderedObjectType);
echo("DamagableItem " @ $TypeMasks::DamagableItemObjectType);
echo("Turret " @ $TypeMasks::TurretObjectType);
echo("a player or an item: " @ ($TypeMasks::PlayerObjectType | $TypeMasks::ItemObjectType));
