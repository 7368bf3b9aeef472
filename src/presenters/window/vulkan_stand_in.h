// SDL's wayland driver loads a graphics library for every window it makes:
// OpenGL (with it the software rasteriser: tens of megabytes), unless the
// window is made for Vulkan, when only the Vulkan library is loaded and
// asked for its two surface extensions. The window draws its own pixels and
// uses neither, so it names this module as SDL's Vulkan library: it answers
// SDL's one question and loads nothing. No Vulkan call is ever made on it.
#pragma once

namespace window {

// The file to give SDL as its Vulkan library (this module's own file), or
// null where it cannot be told.
const char* VulkanStandInFile();

}  // namespace window
