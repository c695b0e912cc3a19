// What the drawing bins share around their draws: the device matrices kept across a bin, the device debug
// event named after the bin, and the steps that bind and draw one mesh instance.
#pragma once

#include "core/color.h"
#include "gfx/gfxDevice.h"
#include "math/mMatrix.h"
#include "sceneGraph/renderInstance/renderInst.h"

class MatrixSet;

namespace RenderBinDraw
{
   /// Keeps the device's world, view and projection matrices and puts them back at the end of the scope.
   class ScopedDeviceMatrices
   {
   public:
      ScopedDeviceMatrices();
      ~ScopedDeviceMatrices();
      ScopedDeviceMatrices(const ScopedDeviceMatrices&) = delete;
      ScopedDeviceMatrices& operator=(const ScopedDeviceMatrices&) = delete;
      /// Puts the kept matrices back on the device now, keeping them for the end of the scope.
      void restore();

   private:
      MatrixF mWorld;
      MatrixF mView;
      MatrixF mProjection;
   };

   /// A device debug event around the scope.
   class ScopedDebugEvent
   {
   public:
      explicit ScopedDebugEvent(const char* name, ColorI color = ColorI(255, 255, 255, 255))
      {
         GFX->enterDebugEvent(color, name);
      }
      ~ScopedDebugEvent() { GFX->leaveDebugEvent(); }
      ScopedDebugEvent(const ScopedDebugEvent&) = delete;
      ScopedDebugEvent& operator=(const ScopedDebugEvent&) = delete;
   };

   /// The instance's world, view and projection into the set; a pointer the producer left null keeps what
   /// the set holds.
   void setMatrices(MatrixSet& matrices, const MeshRenderInst* inst);
   /// Binds the instance's vertex and primitive buffers (those it has).
   void bindBuffers(const MeshRenderInst* inst);
   /// Draws the instance's own primitive record when it has one, else its record of the bound buffer.
   void drawInstance(const MeshRenderInst* inst);
   /// The material-less draw: the given state block; the object's matrix as the device's world matrix with
   /// the instance's view and projection (the set's scene ones where the instance has none), so the draw
   /// sees the scene's camera; the misc texture on stage 0, the buffers, the device's generic textured
   /// shading, then the draw. The device's matrices are as before afterwards.
   void drawWithoutMaterial(const MeshRenderInst* inst, GFXStateBlock* stateBlock, MatrixSet& matrices);
}
