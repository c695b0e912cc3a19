// DecalData: the datablock describing one kind of decal (size, material, life span and fade, the texture
// rectangles its decals pick from, render priority). Projected shadows use unregistered ones of their own.
#pragma once

#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simSet.h"
#include "core/util/str.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

class BaseMatInstance;
class GFXVertexLayout;
class Material;

/// The vertex decals are drawn with: position, normal, tangent, colour, one texture coordinate (48 bytes).
const GFXVertexLayout* getDecalVertexLayout();

/// One vertex of getDecalVertexLayout; the colour is in packVertexColor form.
struct DecalVertex
{
   Point3F point;
   Point3F normal;
   Point3F tangent;
   U32 color = 0;
   Point2F texCoord;
};
static_assert(sizeof(DecalVertex) == 48, "decal vertices are 48 bytes");

class DecalData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   /// Entries of the rectangle table; `textureCoordCount` is the highest valid index into it.
   static constexpr S32 MaxTextureCoords = 16;

   DecalData();
   ~DecalData() override;
   DecalData(const DecalData&) = delete;
   DecalData& operator=(const DecalData&) = delete;

   F32 size = 5.0f;
   S32 lifeSpan = 5000;
   S32 fadeTime = 1000;
   S32 textureCoordCount = 1;
   RectF textureCoords[MaxTextureCoords];
   S32 frame = 0;
   bool randomize = false;
   S32 texRows = 1;
   S32 texCols = 1;
   F32 screenStartRadius = 2.0f;
   F32 screenEndRadius = 1.0f;
   String material;
   String lookupName;
   U8 renderPriority = 10;
   /// Type mask of the objects decals are projected onto (static, terrain and interior objects).
   U32 clippingMask = 13;
   /// The resolved material (not owned); null until the name finds one.
   Material* materialRef = nullptr;
   /// The material instance all decals of this kind draw with (owned).
   BaseMatInstance* matInst = nullptr;

   /// Looks the `material` name up; a name that finds nothing leaves the reference as it was.
   void resolveMaterial();
   /// The material, resolved on demand; "WarningMaterial" when the name finds none.
   Material* getMaterial();
   /// The instance decals draw with, rebuilt when missing or made from another material.
   BaseMatInstance* getMaterialInstance();

   /// Cuts the texture into `texRows` × `texCols` cells, numbered along the rows first; a grid of 16 or
   /// more cells is refused and reset to a single cell.
   void layoutTextureGrid();
   /// Brings a `textureCoordCount` set from script back inside the table, with a warning.
   void clampTextureCoordCount();

   /// The DecalData of "DecalDataSet" (nested sets included) whose lookup name is `name` in any case.
   static DecalData* findDatablock(const String& name);
   /// "DecalDataSet", created and put into the root group when there is none.
   static SimSet* getDecalDataSet();

   static void initPersistFields();
   bool onAdd() override;
   bool preload(bool server, String& errorStr) override;
   /// Rectangles 0 to `textureCoordCount` travel; a count past the table is a packet error.
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;
   void inspectPostApply() override;

   DECLARE_CONOBJECT(DecalData);
};

DefineConsoleType(TypeDecalDataPtr, DecalData*)
