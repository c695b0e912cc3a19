// GFXShader: one compiled vertex-plus-pixel program, described by its two source files, a pixel-shader
// version and a list of macros. The back end compiles it in _init; a shader reloads itself when one of its
// files changes and tells its listeners. A process-wide list of global macros is merged into every compile.
#pragma once

#include "core/util/path.h"
#include "core/util/refBase.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxResource.h"

class GFXShaderConstBuffer;
class GFXShaderConstHandle;
class GFXVertexLayout;

struct GFXShaderMacro
{
   String name;
   String value; ///< may be empty

   GFXShaderMacro() = default;
   GFXShaderMacro(const String& n, const String& v) : name(n), value(v) {}

   /// Appends, for each macro in order, its name, "=" and the value when it has one, then ";".
   static void stringize(const Vector<GFXShaderMacro>& macros, String* out);
};

/// One constant a shader declares.
struct GFXShaderConstDesc
{
   String name;
   GFXShaderConstType constType = GFXSCT_Float;
   U32 arraySize = 0; ///< for samplers: the sampler register
};

class GFXShader : public StrongRefBase, public GFXResource
{
public:
   GFXShader() = default;
   ~GFXShader() override;

   virtual StrongRefPtr<GFXShaderConstBuffer> allocConstBuffer() = 0;
   virtual const Vector<GFXShaderConstDesc>& getShaderConstDesc() const = 0;
   virtual GFXShaderConstHandle* getShaderConstHandle(const String& name) = 0;
   /// Bytes per element of a constant type.
   virtual U32 getAlignmentValue(GFXShaderConstType constType) const = 0;
   virtual bool getDisassembly(String& outText) const { return false; }

   /// Takes the description, compiles both stages and watches both files; false when compiling failed.
   bool init(const Varnok::Path& vertFile, const Varnok::Path& pixFile, F32 pixVersion,
             const Vector<GFXShaderMacro>& macros);
   /// Compiles again and tells the reload listeners; the result of the compile.
   bool reload();

   U32 getReloadKey() const { return mReloadKey; }
   Signal<void()>& getReloadSignal() { return mReloadSignal; }

   const Varnok::Path& getVertexShaderFile() const { return mVertexFile; }
   const Varnok::Path& getPixelShaderFile() const { return mPixelFile; }
   F32 getPixVersion() const { return mPixVersion; }
   const Vector<GFXShaderMacro>& getMacros() const { return mMacros; }

   // Shaders hold nothing a reset loses.
   void zombify() override {}
   void resurrect() override {}
   String describeSelf() const override { return mDescription; }
   void setDescription(const String& description) { mDescription = description; }
   /// The vertex format the shader was generated for (not owned), or null.
   const GFXVertexLayout* getVertexFormat() const { return mVertexFormat; }
   void setVertexFormat(const GFXVertexLayout* vertexFormat) { mVertexFormat = vertexFormat; }

   /// Adds a macro, or gives an existing one of that name (case-sensitive) the new value in place.
   static void addGlobalMacro(const String& name, const String& value = String());
   /// Removes the first macro of that name; false when there is none.
   static bool removeGlobalMacro(const String& name);
   static const Vector<GFXShaderMacro>& getGlobalMacros();

   /// Whether the back end prints compile errors and compiler warnings.
   static bool logErrors;
   static bool logWarnings;

protected:
   /// Compiles or loads both stages.
   virtual bool _init() = 0;

   void _onFileChanged(const Varnok::Path& path);
   void watchFile(const Varnok::Path& path);
   void unwatchFile(const Varnok::Path& path);

   Varnok::Path mVertexFile;
   Varnok::Path mPixelFile;
   Vector<GFXShaderMacro> mMacros;
   F32 mPixVersion = 0.0f;
   String mDescription;
   const GFXVertexLayout* mVertexFormat = nullptr;
   U32 mReloadKey = 0;
   Signal<void()> mReloadSignal;
   /// The constant buffers made from this shader (the back end adds and removes them).
   Vector<GFXShaderConstBuffer*> mActiveBuffers;
};

typedef StrongRefPtr<GFXShader> GFXShaderRef;
