// ForcedMaterialMeshMgr: a mesh bin that draws every mesh it takes with one material of its own, named by
// its "material" field (a debug view or a special pass draws the scene's geometry that way).
#pragma once

#include "sceneGraph/renderInstance/renderMeshMgr.h"

class Material;

class ForcedMaterialMeshMgr : public RenderMeshMgr
{
   typedef RenderMeshMgr Parent;

public:
   ForcedMaterialMeshMgr();
   ~ForcedMaterialMeshMgr() override;

   static void initPersistFields();
   void render(SceneState* state) override;

   /// Drops the instance built from the old material; the next render builds one from the new.
   void setOverrideMaterial(Material* material);
   BaseMatInstance* getMatInstance() const { return mMatInstance; }

   DECLARE_CONOBJECT(ForcedMaterialMeshMgr);

private:
   static bool setMaterialField(ConsoleObject* object, const char* data);
   static const char* getMaterialField(ConsoleObject* object, const char* data);

   /// Held with a delete notification: a deleted material is let go with its instance.
   SimObject* mMaterial = nullptr;
   BaseMatInstance* mMatInstance = nullptr;
   void onDeleteNotify(SimObject* object) override;
};
