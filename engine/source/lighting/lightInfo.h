// LightInfo: the one record that describes a light, whatever object emits it, with the extensions each
// lighting mode attaches (shadow-map settings, lightmap settings). A light is made through
// LightManager::createLightInfo, so that it carries the extensions of every manager, and is owned by the
// object that asked for it.
#pragma once

#include "core/color.h"
#include "core/util/tVector.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class BitStream;
class LightInfoEx;
class LightManager;
struct GFXLightInfo;

/// The index of one kind of light extension. Each extension class registers its name once at start-up;
/// names compare without regard to case, and each new name takes the next index, so the indices are dense
/// and follow registration order.
class LightInfoExType
{
public:
   explicit LightInfoExType(const char* name);

   U32 getIndex() const { return mIndex; }
   operator U32() const { return mIndex; }

   /// How many names are registered.
   static U32 getTypeCount();

private:
   U32 mIndex;
};

/// A lighting mode's own settings carried by a light.
class LightInfoEx
{
public:
   virtual ~LightInfoEx() = default;
   virtual const LightInfoExType& getType() const = 0;
   /// Copies the settings of another extension of the same type.
   virtual void set(const LightInfoEx* other) {}
   virtual void packUpdate(BitStream* stream) const {}
   virtual void unpackUpdate(BitStream* stream) {}
};

class LightInfo
{
   friend class LightManager;

public:
   enum Type : S32
   {
      Point = 0,
      Spot = 1,
      Vector = 2,
      Ambient = 3,
   };

   ~LightInfo();
   LightInfo(const LightInfo&) = delete;
   LightInfo& operator=(const LightInfo&) = delete;

   Type type = Vector;
   ColorF color = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   F32 brightness = 1.0f;
   ColorF ambient = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   /// Column 1 is the direction the light points, the translation its position.
   MatrixF transform = MatrixF(true);
   /// The x component is the radius everywhere it is read.
   Point3F range = Point3F(1.0f, 1.0f, 1.0f);
   F32 innerConeAngle = 90.0f; ///< degrees
   F32 outerConeAngle = 90.0f; ///< degrees
   bool castShadows = false;
   F32 priority = 1.0f; ///< weight in light scoring
   F32 score = 0.0f;    ///< result of the last scoring

   Point3F getPosition() const { return transform.getPosition(); }
   void setPosition(const Point3F& position) { transform.setPosition(position); }
   Point3F getDirection() const { return transform.getForwardVector(); }
   /// Turns the light to point along the (normalised) vector; the position stays.
   void setDirection(const Point3F& direction);

   /// Fills the fixed-function light record of the device.
   void setGFXLight(GFXLightInfo* out) const;

   /// The extension of that type; null when the light has none.
   LightInfoEx* getExtended(const LightInfoExType& type) const;
   template <class T>
   T* getExtended() const
   {
      return static_cast<T*>(getExtended(T::Type));
   }
   /// Takes ownership; an extension already held for the same type is deleted.
   void addExtended(LightInfoEx* extension);
   /// Every extension's network update, in index order.
   void packExtended(BitStream* stream) const;
   void unpackExtended(BitStream* stream);
   void deleteAllLightInfoEx();
   /// The extension slots, indexed by type; holes are null.
   const ::Vector<LightInfoEx*>& getExtensions() const { return mExtended; }

private:
   LightInfo() = default;

   ::Vector<LightInfoEx*> mExtended;
};
