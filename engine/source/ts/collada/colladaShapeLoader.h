// ColladaShapeLoader: the shape loader of COLLADA documents (its scene, the names it leaves out and the
// shape offset), with the import road around it: the converted-shape cache beside the source, "kmz"
// archives, the one loaded document and the materials script. importColladaShape is the shape
// resource's reader of "dae" and "kmz" files.
#pragma once

#include "core/util/path.h"
#include "ts/collada/colladaAnimChannels.h"
#include "ts/loader/tsShapeLoader.h"

class ColladaShapeLoader : public TSShapeLoader
{
public:
   /// A loader without a document (for attaching animations only).
   ColladaShapeLoader() = default;
   /// Over a loaded document's <COLLADA> element: an options unit that is not positive and a default up
   /// axis take the document's (its asset's unit and up axis, else 1 and Z).
   explicit ColladaShapeLoader(ColladaDom::Element* root);
   /// Detaches and deletes every channel list it attached (the document outlives the loader).
   ~ColladaShapeLoader() override;

   void enumerateScene() override;
   bool ignoreName(const String& name) override;
   void computeShapeOffset() override;

   /// Attaches every channel of the animation and of its sub-animations; maxTime grows to the last key
   /// time met.
   void processAnimation(ColladaDom::Element* animation, F32& maxTime);

   /// Whether the converted shape beside the source is to be loaded instead of importing it.
   static bool useCachedShape(const Varnok::Path& path);
   /// For a "kmz" path: mounts the archive as "sketchup_<name>" and finds the first ".dae" in it (true
   /// when mounted). Any other path is its own COLLADA path.
   static bool mountKmzArchive(const Varnok::Path& path, String& mountName, Varnok::Path& colladaPath);
   /// The root of the document at path, parsed and repaired, or the one already loaded when the file
   /// has not changed since; null (with the library's error) when it cannot be read or parsed.
   static ColladaDom::Element* readColladaFile(const Varnok::Path& path);
   /// Frees the loaded document and forgets the last file read.
   static void unloadDocument();
   /// How many documents readColladaFile has parsed since the program started.
   static U32 parseCount();

   /// The channel lists attached by this loader.
   Vector<AnimChannelList*> animations;

private:
   ColladaDom::Element* mRoot = nullptr;
};

/// The shape of a "dae" or "kmz" file, from its cache when that is up to date; null when there is none.
TSShape* importColladaShape(const Varnok::Path& path);

/// Writes the imported materials' definitions as the source's block of the "materials.cs" beside it
/// (keeping every other line) and runs the script; with copyTextures each texture is first copied beside
/// the source.
void updateMaterialsScript(const Varnok::Path& sourcePath, bool copyTextures);

/// Copies a texture (found under any image extension) beside the source as
/// "<shape name>_<texture name>.cached.<ext>" and points texture at the copy (without extension).
void copySketchupTexture(const Varnok::Path& sourcePath, String& texture);
