// ColladaUtils: the options of the COLLADA import in progress, and writing COLLADA documents. The writer
// comes with the COLLADA library's support and installs itself here; until one is installed every export
// fails with a console error.
#pragma once

#include "core/util/path.h"
#include "core/util/str.h"
#include "math/mMatrix.h"
#include "ts/collada/colladaDom.h"

class ColladaPrimitive;
class OptimizedPolyList;
class TiXmlElement;

namespace ColladaUtils
{
   /// How the COLLADA import builds the shape from a ".dae" file.
   struct ImportOptions
   {
      enum UpAxis
      {
         XAxis = 0,
         YAxis = 1,
         ZAxis = 2,
         DefaultAxis = 3,
      };
      enum LodType
      {
         DetectDTS = 0,
         SingleSize = 1,
         TrailingNumber = 2,
      };

      S32 upAxis = DefaultAxis;
      F32 unit = -1.0f;
      S32 lodType = DetectDTS;
      S32 singleDetailSize = 2;
      String matNamePrefix;
      String alwaysImport; ///< TAB separated node patterns
      String neverImport;
      bool ignoreNodeScale = false;
      bool adjustCenter = false;
      bool adjustFloor = false;
      bool forceUpdateMaterials = false;

      void reset() { *this = ImportOptions(); }
   };

   /// The options of the import in progress; an import resets them before it starts.
   ImportOptions& getOptions();

   /// Brings a matrix from the options' up axis (X or Y; Z and the rest leave it) to Z up.
   void convertTransform(MatrixF& m);
   /// The texture path of an <image> (without extension): beside the shape it is the bare name, under
   /// the shape's directory relative to it, and a full path outside the program's directory only the name.
   String resolveImagePath(ColladaDom::Element* image);

   /// The effect's <profile_COMMON>, or null.
   ColladaDom::Element* findCommonProfile(ColladaDom::Element* effect);
   /// The <texture> of the diffuse of the profile's lambert, else phong, else blinn; null when missing.
   ColladaDom::Element* findEffectDiffuseTexture(ColladaDom::Element* effect);
   /// The <texture> of the specular of the profile's phong, else blinn; null for a lambert or constant.
   ColladaDom::Element* findEffectSpecularTexture(ColladaDom::Element* effect);
   /// The <sampler2D> of the newparam a <texture>'s texture attribute names, or null.
   ColladaDom::Element* findTextureSampler(ColladaDom::Element* effect, ColladaDom::Element* texture);
   /// The path of the image a sampler2D reaches through its surface, or "".
   String findTextureImagePath(ColladaDom::Element* effect, ColladaDom::Element* sampler);

   /// Repairs what authoring tools write differently, in one fixed order, so that the readers see one
   /// form: diffuse textures naming images, backslashes and bare file URIs of images, the transparency
   /// of known exporters, bind-shape matrices that cannot be inverted (a warning only), joint inputs
   /// naming float arrays, a clip for animations no clip holds, and missing visibility targets.
   void applyConditioners(ColladaDom::Element* root);

   /// A reader of a polygons, polylist or triangles element (the caller owns it); null for any other.
   ColladaPrimitive* createPrimitive(ColladaDom::Element* element);

   /// The element when it is of that kind; null otherwise (null passes through).
   ColladaDom::Element* asImage(ColladaDom::Element* element);
   ColladaDom::Element* asExtra(ColladaDom::Element* element);
   ColladaDom::Element* asTechnique(ColladaDom::Element* element);

   /// Writes the polygons of the list (type 1: vertices in strip order) as a document at path, its
   /// geometry named by name; false on failure.
   typedef bool (*Exporter)(const Varnok::Path& path, const OptimizedPolyList& list, const String& name);

   void setExporter(Exporter exporter);
   Exporter getExporter();

   /// The writer this library installs: the list as a 1.4.0 document of one mesh (named name, else by
   /// the file name of path) and one node, its materials with their diffuse textures.
   bool writeColladaDocument(const Varnok::Path& path, const OptimizedPolyList& list, const String& name);
   /// Appends one <triangles> a material of the list to the mesh element (none for a material without
   /// triangles), each triangle wound the other way round.
   void exportColladaTriangles(TiXmlElement* mesh, const OptimizedPolyList& list, const String& meshName,
                               const Vector<String>& materialNames);

   /// Through the installed writer; without one, an error that COLLADA export is not available.
   bool exportToCollada(const Varnok::Path& path, const OptimizedPolyList& list, const String& name);
}
