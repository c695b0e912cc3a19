// Fuzz entry points for turrets and AI turrets as clients receive them: their datablocks unpacked and
// preloaded, their ghost updates read into client objects, and the turret's control data read by its
// controlling client. Beyond the shape base's promises, what a client keeps of a turret's place and turn
// stays finite, and the turret ticks and interpolates on it without harm.
#pragma once

#include "shapeBaseDataTarget.h"
#include "shapeBaseUpdateTarget.h"

#include "V3D/aiTurret.h"
#include "V3D/turret.h"

#include <cmath>

namespace turretfuzz
{
   inline bool finite(const Turret& turret)
   {
      const MatrixF& mat = turret.getTransform();
      bool ok = std::isfinite(turret.getRotation().x) && std::isfinite(turret.getRotation().z);
      for (S32 i = 0; i < 16; i++)
         ok = ok && std::isfinite(mat[i]);
      return ok;
   }

   /// The turret the update targets read into: it checks and runs what the update left once it is read.
   template <class Base>
   class Checked : public Base
   {
   public:
      void unpackUpdate(NetConnection* connection, BitStream* stream) override
      {
         Base::unpackUpdate(connection, stream);
         if (!finite(*this))
            broken = true;
         this->processTick(nullptr);
         this->interpolateTick(0.5f);
      }
      static inline bool broken = false;
   };

   template <class Base, class Data>
   inline int update(const uint8_t* data, size_t size)
   {
      Checked<Base>::broken = false;
      const int result = fuzzShapeUpdateTarget<Checked<Base>, Data>(data, size);
      return result || Checked<Base>::broken ? 1 : 0;
   }
} // namespace turretfuzz

inline int fuzzTurretDataTarget(const uint8_t* data, size_t size)
{
   return fuzzShapeDataTarget<TurretData>(data, size);
}

inline int fuzzAITurretDataTarget(const uint8_t* data, size_t size)
{
   return fuzzShapeDataTarget<AITurretData>(data, size);
}

inline int fuzzTurretUpdateTarget(const uint8_t* data, size_t size)
{
   return turretfuzz::update<Turret, TurretData>(data, size);
}

inline int fuzzAITurretUpdateTarget(const uint8_t* data, size_t size)
{
   return turretfuzz::update<AITurret, AITurretData>(data, size);
}

/// The control data of a turret read by its controlling client, then a tick and an interpolation on it.
inline int fuzzTurretControlTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   static TurretData datablock;
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 1);
   BitStream stream(bytes.data(), S32(size));
   GameConnection connection;
   Turret turret;
   turret.markAsGhost(1);
   turret.onNewDataBlock(&datablock);
   turret.readPacketData(&connection, &stream);
   NetConnection::clearLastError();
   turret.processTick(nullptr);
   turret.interpolateTick(0.5f);
   return 0;
}
