// The plug-in's version resource: the values a browser reads to register the plug-in (its MIME type, the
// file extensions it takes, its names), exported as a constant table of key and value pairs that ends with
// a null key.
#pragma once

struct PluginVersionEntry
{
   const char* key;
   const char* value;
};

extern "C"
{
   extern const PluginVersionEntry PluginVersionResource[];
}
