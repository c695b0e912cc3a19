// ShaderData: a hand-written shader declared in script: a pair of shader files for each device family, a
// pixel-shader version and macro definitions. It compiles one device shader per set of extra macros and
// keeps each in its cache, so custom materials, post effects and renderers that ask again get the same
// object. Cached shaders recompile in place on "reload"; when a light manager is activated (the lighting
// mode's global macros changed) the ones in use recompile and the others are dropped, to be compiled when
// next asked for. They are dropped when the device goes away. Main thread only.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/hashTable.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"

class GFXShaderConstBuffer;

class ShaderData : public SimObject
{
   typedef SimObject Parent;

public:
   enum
   {
      NumTextures = 16,
   };

   ShaderData() = default;
   ~ShaderData() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;

   /// The shader for these extra macros, compiled on the first request and cached under the macros
   /// written as text (letter case ignored); null when the device cannot make it (nothing is cached then).
   GFXShader* getShader(const Vector<GFXShaderMacro>& macros = Vector<GFXShaderMacro>());
   /// `defines` split into macros at ";", newlines and tabs: the name before the first "=", the value after
   /// it. Parsed on first use after each registration.
   const Vector<GFXShaderMacro>& getShaderMacros();
   /// Sets every sampler constant named in `samplerNames` to its index in that list, for renderers that
   /// bind a shader of this object themselves.
   void mapSamplerNames(GFXShaderConstBuffer* constBuffer);
   /// `samplerNames`[i]; empty for an index outside the list.
   const String& getSamplerName(U32 index) const;
   /// Recompiles every cached shader in place: users keep their pointers.
   void reloadShaders();
   /// Recompiles in place the cached shaders that something besides the cache holds, and drops the rest:
   /// a shader no one uses is not compiled for a lighting mode that may lack what it needs.
   void reloadShadersInUse();

   /// Every registered ShaderData, in registration order.
   static const Vector<ShaderData*>& getAllShaderData();
   /// What reloads the shaders in use of all shader data when a light manager switches on (subscribed at
   /// order 0.5).
   static void onLightManagerActivate(const char* managerId, bool activating);

   // --- persistent fields
   String mDXVertexShaderName;
   String mDXPixelShaderName;
   String mOGLVertexShaderName;
   String mOGLPixelShaderName;
   String mSamplerNames[NumTextures];
   bool mUseDevicePixVersion = false;
   F32 mPixVersion = 1.0f;
   String mDefines;

   DECLARE_CONOBJECT(ShaderData);

private:
   /// A new device shader from the files of the device's family; null on failure.
   GFXShaderRef createShader(const Vector<GFXShaderMacro>& macros);
   void clearCache();
   static bool onDeviceEvent(GFXDeviceEventType event);

   HashTable<String, GFXShaderRef, StringNoCaseKeyTraits> mShaders;
   Vector<GFXShaderMacro> mShaderMacros;
   bool mShaderMacrosParsed = false;
};
