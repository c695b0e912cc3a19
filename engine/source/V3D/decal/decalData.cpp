// DecalData: its fields, the checks made when it is added or edited, and the texture grid layout.
#include "V3D/decal/decalData.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "math/mathTypes.h"
#include "sim/netConnection.h"

#include <algorithm>

#include <strings.h>

// Describes a kind of decal: its size, life, material and the rectangles of the texture it may
// show. onAdd corrects the values, puts the datablock in the shared DecalDataSet, where
// findDatablock looks it up by name, and lays out the texture grid. The material is kept by name
// and resolved when it arrives, when it is edited or when it is first needed, and the drawing
// instance is remade once the material differs. packData and unpackData must keep the same order.
IMPLEMENT_CO_DATABLOCK_V1(DecalData);

ConsoleDataBlockPtrType(TypeDecalDataPtr, DecalData)

const GFXVertexLayout* getDecalVertexLayout()
{
   // Built on the first call and kept for the life of the program, so callers may hold on to the
   // pointer.
   static const GFXVertexLayout layout = [] {
      GFXVertexLayout made;
      made.addElement("POSITION", GFXDeclType_Float3);
      made.addElement("NORMAL", GFXDeclType_Float3);
      made.addElement("TANGENT", GFXDeclType_Float3);
      made.addElement("COLOR", GFXDeclType_Color);
      made.addElement("TEXCOORD", GFXDeclType_Float2);
      return made;
   }();
   return &layout;
}

DecalData::DecalData()
{
   // Each rectangle starts as the whole texture, so an index without coordinates of its own still
   // shows something.
   for (RectF& rect : textureCoords)
      rect = RectF(0.0f, 0.0f, 1.0f, 1.0f);
}

DecalData::~DecalData()
{
   delete matInst;
}

void DecalData::initPersistFields()
{
   Parent::initPersistFields();

   addGroup("AdvCoordManipulation");
   // Holds the index of the last rectangle in use, not their number: 0 means one rectangle and 3
   // means four.
   addField("textureCoordCount", TypeS32, Offset(textureCoordCount, DecalData));
   addField("textureCoords", TypeRectF, Offset(textureCoords, DecalData), MaxTextureCoords, nullptr,
            "A RectF in uv space - eg ( topleft.x topleft.y extent.x extent.y )");
   endGroup("AdvCoordManipulation");

   addField("size", TypeF32, Offset(size, DecalData));
   addField("material", TypeMaterialName, Offset(material, DecalData));
   addField("lifeSpan", TypeS32, Offset(lifeSpan, DecalData));
   addField("fadeTime", TypeS32, Offset(fadeTime, DecalData));
   addField("frame", TypeS32, Offset(frame, DecalData));
   addField("randomize", TypeBool, Offset(randomize, DecalData));
   addField("texRows", TypeS32, Offset(texRows, DecalData));
   addField("texCols", TypeS32, Offset(texCols, DecalData));
   addField("screenStartRadius", TypeF32, Offset(screenStartRadius, DecalData));
   addField("screenEndRadius", TypeF32, Offset(screenEndRadius, DecalData));
   addField("renderPriority", TypeS8, Offset(renderPriority, DecalData), 1, nullptr,
            "Default renderPriority for decals of this type.");
}

bool DecalData::onAdd()
{
   if (!Parent::onAdd())
      return false;

   if (size < 0.0f)
   {
      Con::warnf("DecalData::onAdd: size < 0");
      size = 0.0f;
   }

   clampTextureCoordCount();
   // A priority of 0 on a decal means "use the datablock's", so the datablock's own is at least 1,
   // whether set in its declaration or edited later.
   if (renderPriority == 0)
      renderPriority = 1;

   // Membership in this set is what makes the datablock visible to findDatablock.
   if (SimSet* set = getDecalDataSet())
      set->addObject(this);

   // A real grid overwrites coordinates set by hand; a single cell leaves them as declared.
   if (texRows > 1 || texCols > 1)
      layoutTextureGrid();
   return true;
}

bool DecalData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // Only the server takes the name from the object. A client already has it from unpackData, and
   // taking it here could replace it with an empty one.
   if (server)
      lookupName = getName() ? getName() : "";
   return true;
}

// Finds the set or makes it on first need. Callers must allow for nullptr, which is returned when
// the new set cannot be registered.
SimSet* DecalData::getDecalDataSet()
{
   SimSet* set = nullptr;
   if (Sim::findObject("DecalDataSet", set))
      return set;

   set = new SimSet;
   if (!set->registerObjectNamed("DecalDataSet"))
   {
      // An unregistered set belongs to nobody else, so it is deleted here.
      delete set;
      return nullptr;
   }
   if (SimGroup* root = Sim::getRootGroup())
      root->addObject(set);
   return set;
}

namespace
{
   // Searches in set order and goes into a nested set as soon as it meets one, so the first match
   // wins. Case is ignored. Objects of other classes are reported and skipped, and do not end the
   // search.
   DecalData* findInSet(SimSet* set, const String& name)
   {
      for (U32 i = 0; i < set->size(); ++i)
      {
         SimObject* member = set->at(i);
         if (DecalData* data = dynamic_cast<DecalData*>(member))
         {
            if (data->lookupName.equal(name, String::NoCase))
               return data;
         }
         else if (SimSet* nested = dynamic_cast<SimSet*>(member))
         {
            if (DecalData* found = findInSet(nested, name))
               return found;
         }
         else if (member)
         {
            Con::errorf("DecalData::findDatablock - found a class %s object in DecalDataSet!",
                        member->getClassName());
         }
      }
      return nullptr;
   }
}

DecalData* DecalData::findDatablock(const String& name)
{
   SimSet* set = getDecalDataSet();
   return set ? findInSet(set, name) : nullptr;
}

void DecalData::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   // Edits made before the datablock is added need nothing here, since onAdd makes the corrections
   // and getMaterial resolves the material on demand.
   if (!isProperlyAdded() || !slotName)
      return;

   // Slot names are compared without regard to case. Each branch restores what onAdd, preload or
   // resolveMaterial set up from the edited field.
   if (strcasecmp(slotName, "material") == 0)
      resolveMaterial();
   else if (strcasecmp(slotName, "name") == 0)
      lookupName = getName() ? getName() : "";
   else if (strcasecmp(slotName, "textureCoordCount") == 0)
      clampTextureCoordCount();
   else if (strcasecmp(slotName, "renderPriority") == 0 && renderPriority == 0)
      renderPriority = 1;
}

// An empty or unknown name leaves materialRef as it was, so a decal keeps its last good material.
void DecalData::resolveMaterial()
{
   if (material.isEmpty())
      return;
   Material* found = nullptr;
   if (!Sim::findObject(material.utf8(), found) || !found)
   {
      Con::printf("DecalData::unpackUpdate, failed to find Material of name &s!");
      return;
   }
   // Set before the call below, because getMaterialInstance goes through getMaterial, which comes
   // back here while materialRef is unset. An instance is only refreshed, never made here for the
   // first time.
   materialRef = found;
   if (matInst)
      getMaterialInstance();
}

Material* DecalData::getMaterial()
{
   if (!materialRef)
      resolveMaterial();
   if (materialRef)
      return materialRef;
   // The fallback is not stored in materialRef, so each later call tries the real name again and
   // picks the material up once it exists.
   Material* warning = nullptr;
   Sim::findObject("WarningMaterial", warning);
   return warning;
}

// Returns the cached instance while its material is still the wanted one, and otherwise replaces
// it. The datablock owns the instance, and a pointer kept from an earlier call is invalid after a
// replacement.
BaseMatInstance* DecalData::getMaterialInstance()
{
   Material* wanted = getMaterial();
   // Without any material to compare against, the instance made last time stands.
   if (matInst && (!wanted || matInst->getMaterial() == wanted))
      return matInst;

   delete matInst;
   // Cleared at once, so that a failure to make the new instance leaves nullptr rather than a
   // deleted object.
   matInst = nullptr;
   MaterialManager* materials = MaterialManager::get();
   // wanted is null only when not even WarningMaterial was found as an object; the manager is then
   // asked for it by name.
   if (wanted)
      matInst = wanted->createMatInstance();
   else if (materials)
      matInst = materials->createMatInstance("WarningMaterial");
   if (!matInst)
      return nullptr;

   GFXStateBlockDesc desc;
   // Decals are tested against the depth of the scene but write none of their own.
   desc.setZReadWrite(true, false);
   matInst->setUserStateBlock(desc);
   if (materials)
      matInst->init(materials->getDefaultFeatures(), getDecalVertexLayout());
   return matInst;
}

void DecalData::clampTextureCoordCount()
{
   // The highest value is MaxTextureCoords - 1, because the field is used as an index into
   // textureCoords.
   const S32 clamped = std::clamp(textureCoordCount, 0, MaxTextureCoords - 1);
   if (clamped == textureCoordCount)
      return;
   Con::warnf("DecalData(%s) textureCoordCount %d must lie in 0..%d, set to %d", getName() ? getName() : "",
              textureCoordCount, MaxTextureCoords - 1, clamped);
   textureCoordCount = clamped;
}

void DecalData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->write(lookupName);
   stream->write(size);
   stream->write(material);
   stream->write(lifeSpan);
   stream->write(fadeTime);
   // Clamped again without touching the field, so the loop stays inside the array whatever the
   // field holds at this moment. The loop includes the last index: a count of 3 sends four
   // rectangles, or sixteen floats.
   const S32 count = std::clamp(textureCoordCount, 0, MaxTextureCoords - 1);
   stream->write(count);
   for (S32 i = 0; i <= count; ++i)
   {
      stream->write(textureCoords[i].point.x);
      stream->write(textureCoords[i].point.y);
      stream->write(textureCoords[i].extent.x);
      stream->write(textureCoords[i].extent.y);
   }
   stream->write(screenStartRadius);
   stream->write(screenEndRadius);
   stream->write(renderPriority);
   stream->write(clippingMask);
   stream->write(texRows);
   stream->write(texCols);
   stream->write(frame);
   stream->write(U8(randomize ? 1 : 0));
}

void DecalData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->read(lookupName);
   stream->read(&size);
   stream->read(material);
   // The material may not exist yet on this side. That only prints a message, and getMaterial
   // tries again later.
   resolveMaterial();
   stream->read(&lifeSpan);
   stream->read(&fadeTime);
   S32 count = 0;
   stream->read(&count);
   // A larger count would write past textureCoords. Reading stops here because the position of
   // everything after the rectangles depends on it, and the fields that follow keep their values.
   if (count < 0 || count >= MaxTextureCoords)
   {
      NetConnection::setLastError("Invalid packet in DecalData::unpackData()");
      return;
   }
   textureCoordCount = count;
   for (S32 i = 0; i <= count; ++i)
   {
      stream->read(&textureCoords[i].point.x);
      stream->read(&textureCoords[i].point.y);
      stream->read(&textureCoords[i].extent.x);
      stream->read(&textureCoords[i].extent.y);
   }
   stream->read(&screenStartRadius);
   stream->read(&screenEndRadius);
   stream->read(&renderPriority);
   stream->read(&clippingMask);
   stream->read(&texRows);
   stream->read(&texCols);
   stream->read(&frame);
   U8 randomByte = 0;
   // If the byte cannot be read, randomize keeps its value.
   if (stream->read(&randomByte))
      randomize = randomByte != 0;
}

void DecalData::inspectPostApply()
{
   // Unlike onAdd this lays out a single cell too, which puts the first rectangle back to the
   // whole texture and the count to 0.
   layoutTextureGrid();
}

void DecalData::layoutTextureGrid()
{
   textureCoords[0] = RectF(0.0f, 0.0f, 1.0f, 1.0f);

   // The last index again: 4 rows by 2 columns give 7, for eight rectangles.
   textureCoordCount = texRows * texCols - 1;
   if (textureCoordCount >= MaxTextureCoords)
   {
      Con::warnf("Coordinate max must be lower than 16 to be a valid decal !");
      texRows = 1;
      texCols = 1;
      textureCoordCount = 1;
   }

   const bool rowsActive = texRows > 1;
   const bool colsActive = texCols > 1;
   if (frame < 0 || (!rowsActive && !colsActive))
      return;

   // Rows divide x and columns divide y, and id runs through the rows first. With 4 rows and 2
   // columns the steps are 0.25 and 0.5, so id 5, the second row of the second column, starts at
   // (0.25, 0.5). A direction with a single cell keeps the values its rectangles already have.
   const F32 rowStep = rowsActive ? 1.0f / F32(texRows) : 1.0f;
   const F32 colStep = colsActive ? 1.0f / F32(texCols) : 1.0f;
   S32 id = 0;
   for (S32 c = 1; c <= texCols; ++c)
   {
      for (S32 r = 1; r <= texRows; ++r, ++id)
      {
         if (id > textureCoordCount)
            return;
         if (rowsActive)
         {
            textureCoords[id].point.x = rowStep * F32(r - 1);
            textureCoords[id].extent.x = rowStep;
         }
         if (colsActive)
         {
            textureCoords[id].point.y = colStep * F32(c - 1);
            textureCoords[id].extent.y = colStep;
         }
      }
   }
}

// Lets a script lay the grid out again after it has changed the rows or columns, which
// onStaticModified does not do.
ConsoleMethod(DecalData, postApply, void, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   object->inspectPostApply();
}
