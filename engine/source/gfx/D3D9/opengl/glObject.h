// The common part of every object of the OpenGL back end: the share of the device's GL context that keeps
// the context alive while any object made in it is. Its references are counted as every back end counts
// them; a surface that is a level of a texture or the back buffer of a swap chain counts on its container.
#pragma once

#include "gfx/D3D9/d3d9Object.h"
#include "gfx/D3D9/opengl/glContext.h"

#include <memory>

/// What a device and every object it made share.
struct GLCore
{
   std::unique_ptr<GLContext> context;
   void makeCurrent() { context->makeCurrent(); }
};
typedef std::shared_ptr<GLCore> GLCoreRef;

class GLObject : public D3D9Object
{
public:
   explicit GLObject(GLCoreRef core, GLObject* container = nullptr) : D3D9Object(container), mCore(std::move(core)) {}

   const GLCoreRef& core() const { return mCore; }

protected:
   GLCoreRef mCore;
};
