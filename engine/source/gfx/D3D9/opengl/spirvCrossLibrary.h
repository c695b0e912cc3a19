// SPIRV-Cross's C interface, bound when the first shader is translated: only runs that draw through the
// OpenGL back end translate any. Each entry is named as the library's function.
#pragma once

#include <spirv_cross/spirv_cross_c.h>

#define SKELMORE_SPIRV_CROSS_ENTRIES(X)                                                                       \
   X(spvc_context_create) X(spvc_context_destroy) X(spvc_context_get_last_error_string)                      \
   X(spvc_context_parse_spirv) X(spvc_context_create_compiler) X(spvc_compiler_create_shader_resources)      \
   X(spvc_resources_get_resource_list_for_type) X(spvc_compiler_get_decoration)                              \
   X(spvc_compiler_get_decoration_string) X(spvc_compiler_set_decoration) X(spvc_compiler_set_name)          \
   X(spvc_compiler_build_combined_image_samplers) X(spvc_compiler_get_combined_image_samplers)               \
   X(spvc_compiler_create_compiler_options) X(spvc_compiler_options_set_bool) X(spvc_compiler_options_set_uint) \
   X(spvc_compiler_install_compiler_options) X(spvc_compiler_compile)

struct SpirvCrossLibrary
{
#define SKELMORE_SPIRV_CROSS_SLOT(name) decltype(&::name) name = nullptr;
   SKELMORE_SPIRV_CROSS_ENTRIES(SKELMORE_SPIRV_CROSS_SLOT)
#undef SKELMORE_SPIRV_CROSS_SLOT

   /// The bound library, loading it on the first call; null (reported once) when it cannot be loaded.
   static const SpirvCrossLibrary* get();
};
