/*
 * Answers a Vulkan loader's query for instance extensions from a fixed list of two, and gives null
 * for any other function name. The entry point hands out the query's address, and
 * VulkanStandInFile works back from the entry point's own address to the path of the binary that
 * holds it.
 */
#include "presenters/window/vulkan_stand_in.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

namespace {

// The few Vulkan types SDL's question uses, as the Vulkan headers define them.
using VkResult = int32_t;
constexpr VkResult VkSuccess = 0;
constexpr VkResult VkIncomplete = 5;
struct VkExtensionProperties {
  char extensionName[256];
  uint32_t specVersion;
};
using VkVoidFunction = void (*)();

const char* const OfferedExtensions[] = {"VK_KHR_surface", "VK_KHR_wayland_surface"};
// Must equal the length of OfferedExtensions, which the copy loop indexes up to this bound.
constexpr uint32_t OfferedCount = 2;

// Follows Vulkan's two-call pattern: null properties asks for the count, then a second call fills
// at most *count entries. With *count 1 it writes one entry and returns VkIncomplete; with 5 it
// writes two and sets *count to 2.
VkResult EnumerateInstanceExtensionProperties(const char*, uint32_t* count, VkExtensionProperties* properties) {
  if (!properties) {
    *count = OfferedCount;
    return VkSuccess;
  }
  const uint32_t n = *count < OfferedCount ? *count : OfferedCount;
  for (uint32_t i = 0; i < n; ++i) {
    std::memset(&properties[i], 0, sizeof properties[i]);
    std::strcpy(properties[i].extensionName, OfferedExtensions[i]);
    properties[i].specVersion = 1;
  }
  *count = n;
  return n < OfferedCount ? VkIncomplete : VkSuccess;
}

}  // namespace

// The one entry point SDL looks up in a Vulkan library.
extern "C" __attribute__((visibility("default"))) VkVoidFunction vkGetInstanceProcAddr(void* instance,
                                                                                       const char* name) {
  if (!instance && name && std::strcmp(name, "vkEnumerateInstanceExtensionProperties") == 0)
    return reinterpret_cast<VkVoidFunction>(&EnumerateInstanceExtensionProperties);
  return nullptr;
}

namespace window {

const char* VulkanStandInFile() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&vkGetInstanceProcAddr), &info) == 0 || !info.dli_fname) return nullptr;
  return info.dli_fname;
}

}  // namespace window
