// ShaderGen: turns a feature set and a vertex format into a vertex and pixel shader pair. The features
// registered for the set's types write the code; the files go to the "shadergen:" mount (memory, or the
// directory "$pref::video::shaderGenPath" names), are compiled through the device, and the compiled
// shader is cached under a name made from a 64-bit hash of everything that shapes the two files (see
// getCacheKey), so each distinct pair is generated and compiled once.
//
// One generator serves the process (instance()). It hooks the device event signal when made, initialises
// itself on the first device-initialised event whose adapter type has an initialiser, and empties its
// cache when the device goes. Main thread only.
#pragma once

#include "core/util/delegate.h"
#include "core/util/hashTable.h"
#include "core/util/str.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "core/volume.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "shaderGen/featureSet.h"

class GFXVertexLayout;
class MultiLine;
class ShaderComponent;
class ShaderGenComponentFactory;
class ShaderGenPrinter;
class Stream;

class ShaderGen
{
public:
   typedef Delegate<void(ShaderGen*)> InitDelegate;
   typedef Signal<void(GFXAdapterType)> InitSignal;

   /// Hooks the device event signal (order 0.5).
   ShaderGen();
   ~ShaderGen();
   ShaderGen(const ShaderGen&) = delete;
   ShaderGen& operator=(const ShaderGen&) = delete;

   /// The process's generator, made on first use.
   static ShaderGen& instance();

   /// The initialiser of an adapter type (0 to 4); it installs the printer, the factory, the file
   /// extension and the language's features.
   void registerInitDelegate(GFXAdapterType adapterType, const InitDelegate& delegate);
   /// Triggered with the adapter type once the initialiser has run.
   InitSignal& getInitSignal() { return mInitSignal; }

   /// Runs once per process, on the first device-initialised event whose adapter type has an initialiser.
   void init();
   bool isInitialized() const { return mInitialized; }

   /// The compiled shader for the features, the vertex format and the macros (null for none), from the
   /// cache or generated now; null when it did not compile (the next request tries again).
   GFXShaderRef getShader(const FeatureData& featureData, const GFXVertexLayout* vertexFormat,
                          const Vector<GFXShaderMacro>* macros);
   /// Writes both shader files of cacheName and gives their paths (256-byte buffers) and the pixel
   /// shader version; the features add their macros to macros.
   void generateShader(const FeatureData& featureData, char* vertexFile, char* pixelFile, F32* pixVersion,
                       const GFXVertexLayout* vertexFormat, const char* cacheName, Vector<GFXShaderMacro>& macros);
   /// Empties the cache; shaders stay alive while others hold them.
   void flushShaders();
   bool onDeviceEvent(GFXDeviceEventType code);

   /// The text a request is cached under: the vertex format's and the feature set's descriptions, the
   /// device's adapter type and pixel shader version, what each registered feature of the set says its
   /// code depends on (ShaderFeature::getCacheKey), then the macros (each "name=value;" or "name;").
   static String getCacheKey(const FeatureData& featureData, const GFXVertexLayout& vertexFormat,
                             const Vector<GFXShaderMacro>* macros);
   /// The cache name of a key text: the hash's high and low 32 bits, each as eight hexadecimal digits.
   static String getCacheName(const String& key);

   /// Owned; an earlier printer (factory) is deleted.
   void setPrinter(ShaderGenPrinter* printer);
   void setComponentFactory(ShaderGenComponentFactory* factory);
   void setFileExtension(const String& extension) { mFileExtension = extension; }
   const String& getFileExtension() const { return mFileExtension; }

   /// The size of a file-name buffer of generateShader.
   static const U32 FileNameSize = 256;

private:
   void uninit();
   void createComponents();
   void processVertexFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly);
   void processPixelFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly);
   void processFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly, bool vertex);
   void printVertexShader(Stream& stream);
   void printPixelShader(Stream& stream);
   void printFeatureList(Stream& stream);
   void printDependencies(Stream& stream);

   FeatureData mFeatureData;
   const GFXVertexLayout* mVertexFormat = nullptr; ///< not owned
   /// [0] "VertData", [1] "ConnectData", [2] vertex and [3] pixel parameter definitions; owned.
   Vector<ShaderComponent*> mComponents;
   ShaderGenPrinter* mPrinter = nullptr;
   ShaderGenComponentFactory* mComponentFactory = nullptr;
   String mFileExtension;
   MultiLine* mOutput = nullptr; ///< the body being collected; owned by the element list
   bool mInitialized = false;
   bool mReportedUninitialized = false;
   InitDelegate mInitDelegates[GFXAdapterType_Count];
   InitSignal mInitSignal;
   Varnok::FS::FileSystemRef mMemFS;
   Varnok::FS::FileSystemRef mMountedFS; ///< what init mounted as "shadergen", taken down with the generator
   HashTable<String, GFXShaderRef, StringNoCaseKeyTraits> mProcShaders;
   bool mRegisteredWithGFX = false;
};
