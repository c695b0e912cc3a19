// What every client receives when it joins: the sounds, the effects, the gun and its shell, the health kit,
// the character, the sentry bot and the fly-by camera.

// --- sounds --------------------------------------------------------------------------------------------------
datablock SFXDescription(AudioEffect3D) { is3D = true; referenceDistance = 5; maxDistance = 120; };
datablock SFXDescription(AudioGui) { is3D = false; };
datablock SFXProfile(ShotSound) { filename = "art/sounds/shot"; description = AudioEffect3D; preload = false; };
datablock SFXProfile(ExplosionSound) { filename = "art/sounds/explosion"; description = AudioEffect3D; preload = false; };
datablock SFXProfile(StepSound) { filename = "art/sounds/step"; description = AudioEffect3D; preload = false; };
datablock SFXProfile(PickupSound) { filename = "art/sounds/pickup"; description = AudioGui; preload = false; };

// --- effects -------------------------------------------------------------------------------------------------
datablock ParticleData(SmokeParticle)
{
   textureName = "art/textures/puff";
   lifetimeMS = 2500; lifetimeVarianceMS = 400;
   gravityCoefficient = -0.1; inheritedVelFactor = 0; dragCoefficient = 0.5;
   colors[0] = "0.6 0.6 0.6 0.6"; colors[1] = "0.5 0.5 0.5 0.4"; colors[2] = "0.4 0.4 0.4 0";
   sizes[0] = 1; sizes[1] = 2.5; sizes[2] = 4;
   times[0] = 0; times[1] = 0.5; times[2] = 1;
};

datablock ParticleEmitterData(ChimneySmokeEmitter)
{
   particles = "SmokeParticle";
   ejectionPeriodMS = 120; periodVarianceMS = 20;
   ejectionVelocity = 1.5; velocityVariance = 0.5;
   thetaMin = 0; thetaMax = 20;
};

datablock ParticleEmitterNodeData(SmokeNodeData) { timeMultiple = 1; };

datablock ParticleData(BlastParticle)
{
   textureName = "art/textures/puff";
   lifetimeMS = 700; lifetimeVarianceMS = 150;
   gravityCoefficient = 0.2; inheritedVelFactor = 0; dragCoefficient = 2;
   colors[0] = "1 0.8 0.3 1"; colors[1] = "0.9 0.4 0.1 0.7"; colors[2] = "0.2 0.2 0.2 0";
   sizes[0] = 1.5; sizes[1] = 3; sizes[2] = 4;
   times[0] = 0; times[1] = 0.4; times[2] = 1;
};

datablock ParticleEmitterData(BlastEmitter)
{
   particles = "BlastParticle";
   ejectionPeriodMS = 10; periodVarianceMS = 2;
   ejectionVelocity = 6; velocityVariance = 2;
   thetaMin = 0; thetaMax = 180;
   lifetimeMS = 200;
};

datablock ExplosionData(ShellExplosion)
{
   soundProfile = ExplosionSound;
   particleEmitter = BlastEmitter;
   particleDensity = 40; particleRadius = 1;
   lifetimeMS = 900;
   shakeCamera = true; camShakeFreq = "8 8 8"; camShakeAmp = "0.5 0.5 0.5"; camShakeDuration = 0.5;
   camShakeRadius = 12;
   lightStartColor = "1 0.7 0.3"; lightEndColor = "0 0 0";
};

datablock DecalData(ScorchDecal) { material = ScorchMaterial; size = 2.5; lifeSpan = 30000; fadeTime = 3000; };

// --- the gun -------------------------------------------------------------------------------------------------
datablock ProjectileData(ShellProjectile)
{
   projectileShapeName = "art/shapes/shell.dts";
   explosion = ShellExplosion;
   decal = ScorchDecal;
   isBallistic = true; gravityMod = 0.3;
   muzzleVelocity = 60; lifetime = 4000; armingDelay = 0; fadeDelay = 3500;
   directDamage = 0.35; radiusDamage = 0.25; damageRadius = 5;
};

datablock ShapeBaseImageData(GunImage)
{
   shapeFile = "art/shapes/gun.dts";
   mountPoint = 0;
   projectile = ShellProjectile;
   correctMuzzleVector = true;

   stateName[0] = "Activate";
   stateTimeoutValue[0] = 0.3;
   stateTransitionOnTimeout[0] = "Ready";
   stateName[1] = "Ready";
   stateTransitionOnTriggerDown[1] = "Fire";
   stateName[2] = "Fire";
   stateFire[2] = true;
   stateRecoil[2] = "LightRecoil";
   stateScript[2] = "onFire";
   stateSound[2] = ShotSound;
   stateTimeoutValue[2] = 0.4;
   stateTransitionOnTimeout[2] = "Ready";
};

// --- the health kit ------------------------------------------------------------------------------------------
datablock ItemData(HealthKit)
{
   shapeFile = "art/shapes/healthKit.dts";
   pickUpName = "a health kit";
   repairAmount = 0.5;
   friction = 1; elasticity = 0.3; gravityMod = 1;
};

// --- the character -------------------------------------------------------------------------------------------
datablock PlayerData(OutpostCharacter)
{
   shapeFile = "art/shapes/character.dts";
   maxDamage = 1; disabledLevel = 0.99; destroyedLevel = 1;
   repairRate = 0.125; // a health kit's repair within a few ticks
   mass = 90; drag = 0.3;
   maxForwardSpeed = 7; maxBackwardSpeed = 4; maxSideSpeed = 5;
   runForce = 5000; jumpForce = 700; jumpDelay = 10;
   maxStepHeight = 0.6; runSurfaceAngle = 60; jumpSurfaceAngle = 70;
   minLookAngle = -1.3; maxLookAngle = 1.3;
   pickupRadius = 1.2;
   cameraMaxDist = 4; cameraDefaultFov = 80;
   renderFirstPerson = false;
   // Every surface of the outpost sounds alike underfoot.
   FootSoftSound = StepSound; FootHardSound = StepSound; FootMetalSound = StepSound; FootSnowSound = StepSound;
};

// --- the sentry ----------------------------------------------------------------------------------------------
// The character's body, walking its path at a steady pace; it fights back with the same gun and takes
// three times the damage a player does.
datablock PlayerData(SentryBot : OutpostCharacter)
{
   maxForwardSpeed = 4;
   maxDamage = 3; disabledLevel = 2.97; destroyedLevel = 3;
};

// --- markers -----------------------------------------------------------------------------------------------
datablock MissionMarkerData(SpawnSphereMarker) { category = "Misc"; };

// --- the fly-by ----------------------------------------------------------------------------------------------
datablock PathCameraData(FlyByCamera) { mass = 1; };
