#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads a VST3 bundle's factory the way a host's scanner does: opens the
// bundle's shared object, calls its module entry point, asks
// GetPluginFactory for the factory and every class, then calls the exit
// point and closes the object again. Uses only the SDK's interface headers.
namespace Vst3FactoryReader
{
struct ClassInfo
{
    std::array<std::uint8_t, 16> cid{};
    std::int32_t cardinality = 0;
    std::string category;
    std::string name;
    std::uint32_t classFlags = 0;
    std::string subCategories;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
    bool hasInfo2 = false;
};

struct FactoryInfo
{
    std::string vendor;
    std::string url;
    std::string email;
    std::int32_t flags = 0;
    std::vector<ClassInfo> classes;
};

struct Result
{
    std::optional<FactoryInfo> factory;
    std::string error;
};

// The shared object inside a bundle for this machine.
std::string sharedObjectPath (const std::string& bundlePath);

// The bundle folder, or the module inside it.
Result read (const std::string& bundlePath);

std::string cidToHex (const std::array<std::uint8_t, 16>& cid);

std::string describe (const FactoryInfo& info);
} // namespace Vst3FactoryReader
