/*
 * Loads a plug-in module into this process, copies its factory's details into plain structs and
 * renders them as text. A small per-platform layer hides how shared objects are opened, searched
 * and closed, and read() drives it from a bundle path to a Result. Everything is copied out while
 * the module is loaded, so a Result stays usable after the module is closed. Teardown runs in a
 * fixed order: interfaces released, exit point called, library closed. describe() and cidToHex()
 * need only the copied data.
 */
#include "Vst3FactoryReader.h"

#include <pluginterfaces/base/ipluginbase.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

namespace Vst3FactoryReader
{
namespace
{
// Stops at the first null or at capacity, whichever comes first, so a field filled to its last
// character without a terminator is not read past its end.
std::string fixedString (const char* text, std::size_t capacity)
{
    return std::string (text, strnlen (text, capacity));
}

// The platform's shared-object calls: a VST3 module's entry and exit points
// are InitDll and ExitDll on Windows, ModuleEntry and ModuleExit elsewhere.
#if defined(_WIN32)
constexpr const char* entryName = "InitDll";
constexpr const char* exitName = "ExitDll";
constexpr const char* moduleFolder = "/Contents/x86_64-win/";
constexpr const char* moduleSuffix = ".vst3";

void* openLibrary (const std::string& path, std::string& error)
{
    // The length of -1 makes the count include the terminating null: a six-letter ASCII path gives
    // 7. A failed conversion gives 0, and the minimum of 1 below then leaves an empty path rather
    // than a zero-length buffer.
    const auto size = MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide ((std::size_t) std::max (size, 1), L'\0');
    MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, wide.data(), size);

    auto* module = LoadLibraryW (wide.c_str());
    if (module == nullptr)
        error = "Windows error " + std::to_string (GetLastError());
    return reinterpret_cast<void*> (module);
}

void* findSymbol (void* library, const char* name)
{
    return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (library), name));
}

void closeLibrary (void* library)
{
    FreeLibrary (static_cast<HMODULE> (library));
}
#else
constexpr const char* entryName = "ModuleEntry";
constexpr const char* exitName = "ModuleExit";
constexpr const char* moduleFolder = "/Contents/x86_64-linux/";
constexpr const char* moduleSuffix = ".so";

void* openLibrary (const std::string& path, std::string& error)
{
    // RTLD_NOW resolves every function up front, so a missing dependency fails here with a message
    // and not later in the middle of a call. RTLD_LOCAL keeps the module's symbols from satisfying
    // those of libraries loaded afterwards.
    auto* library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        // Reading dlerror() also clears it, so the text is fetched once and kept; a second call
        // would return null.
        const char* why = dlerror();
        error = why != nullptr ? why : "unknown error";
    }
    return library;
}

void* findSymbol (void* library, const char* name)
{
    return dlsym (library, name);
}

void closeLibrary (void* library)
{
    dlclose (library);
}
#endif

struct LibraryCloser
{
    void operator() (void* handle) const
    {
        if (handle != nullptr)
            closeLibrary (handle);
    }
};

// Owns one reference to an SDK object and gives it back through release(), since these objects are
// reference counted and must not be deleted directly.
template <typename Interface>
struct Releaser
{
    void operator() (Interface* object) const
    {
        if (object != nullptr)
            object->release();
    }
};
} // namespace

// Builds the path from the text alone, without looking at the disk. On Linux "/x/Foo.vst3/" gives
// "/x/Foo.vst3/Contents/x86_64-linux/Foo.so".
std::string sharedObjectPath (const std::string& bundlePath)
{
    auto name = bundlePath;
    // With a trailing separator left on, the text after the last slash would be empty and the
    // module would have no name.
    while (! name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();

    const auto slash = name.find_last_of ("/\\");
    auto stem = slash == std::string::npos ? name : name.substr (slash + 1);
    // A name without the suffix is kept whole.
    if (const auto dot = stem.rfind (".vst3"); dot != std::string::npos)
        stem = stem.substr (0, dot);

    return name + moduleFolder + stem + moduleSuffix;
}

Result read (const std::string& bundlePath)
{
    using namespace Steinberg;

    Result result;
    // A bundle folder, or the module inside one.
    // (Without throwing: a path that is a loop of links is just not a file.)
    std::error_code notAFile;
    const auto soPath = std::filesystem::is_regular_file (std::filesystem::u8path (bundlePath), notAFile)
                            ? bundlePath
                            : sharedObjectPath (bundlePath);
    std::string why;
    // Closes the module on every return path below. It is declared before the factory pointers so
    // that it outlives them: their release() code lives inside the module.
    std::unique_ptr<void, LibraryCloser> library (openLibrary (soPath, why));

    if (library == nullptr)
    {
        result.error = "cannot open " + soPath + ": " + why;
        return result;
    }

    // Windows' InitDll takes no argument; passing one to it is harmless in the
    // x64 calling convention, so one type serves both.
    using EntryFunction = bool (*) (void*);
    using ExitFunction = bool (*)();
    using FactoryFunction = IPluginFactory* (*) ();

    auto entry = reinterpret_cast<EntryFunction> (findSymbol (library.get(), entryName));
    auto exit = reinterpret_cast<ExitFunction> (findSymbol (library.get(), exitName));
    auto getFactory = reinterpret_cast<FactoryFunction> (findSymbol (library.get(), "GetPluginFactory"));

    // All three are checked before anything in the module is called, so a refused module has not
    // been initialised and needs no exit call.
    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        result.error = std::string ("the bundle lacks ") + entryName + ", " + exitName + " or GetPluginFactory";
        return result;
    }

    // The exit point is called only after a successful entry; here the library is just closed.
    if (! entry (library.get()))
    {
        result.error = std::string (entryName) + " failed";
        return result;
    }

    {
        // This scope ends before exit() so that both factory references are released while the
        // module is still initialised.
        std::unique_ptr<IPluginFactory, Releaser<IPluginFactory>> factory (getFactory());

        if (factory == nullptr)
        {
            result.error = "GetPluginFactory returned no factory";
        }
        else
        {
            FactoryInfo info;
            PFactoryInfo raw;

            // A refusal is not an error: the strings stay empty, the flags 0, and the classes are
            // still read.
            if (factory->getFactoryInfo (&raw) == kResultOk)
            {
                info.vendor = fixedString (raw.vendor, PFactoryInfo::kNameSize);
                info.url = fixedString (raw.url, PFactoryInfo::kURLSize);
                info.email = fixedString (raw.email, PFactoryInfo::kEmailSize);
                info.flags = raw.flags;
            }

            IPluginFactory2* factory2Raw = nullptr;
            // The result code can be ignored because the pointer stays null when the factory has
            // no such interface. On success it carries its own reference, hence the second owner.
            factory->queryInterface (IPluginFactory2_iid, reinterpret_cast<void**> (&factory2Raw));
            std::unique_ptr<IPluginFactory2, Releaser<IPluginFactory2>> factory2 (factory2Raw);

            const auto count = factory->countClasses();

            for (int32 i = 0; i < count; ++i)
            {
                ClassInfo entryInfo;
                PClassInfo2 info2;

                // The richer record is tried first for each class, and a refusal for one class
                // falls back to the basic record for that class alone.
                if (factory2 != nullptr && factory2->getClassInfo2 (i, &info2) == kResultOk)
                {
                    std::memcpy (entryInfo.cid.data(), info2.cid, 16);
                    entryInfo.cardinality = info2.cardinality;
                    entryInfo.category = fixedString (info2.category, PClassInfo::kCategorySize);
                    entryInfo.name = fixedString (info2.name, PClassInfo::kNameSize);
                    entryInfo.classFlags = info2.classFlags;
                    entryInfo.subCategories = fixedString (info2.subCategories, PClassInfo2::kSubCategoriesSize);
                    entryInfo.vendor = fixedString (info2.vendor, PClassInfo2::kVendorSize);
                    entryInfo.version = fixedString (info2.version, PClassInfo2::kVersionSize);
                    entryInfo.sdkVersion = fixedString (info2.sdkVersion, PClassInfo2::kVersionSize);
                    entryInfo.hasInfo2 = true;
                }
                else
                {
                    PClassInfo info1;
                    // A class that gives neither record is skipped, so list positions can differ
                    // from factory indices: if index 1 of 3 fails, class 2 lands at position 1.
                    if (factory->getClassInfo (i, &info1) != kResultOk)
                        continue;

                    std::memcpy (entryInfo.cid.data(), info1.cid, 16);
                    entryInfo.cardinality = info1.cardinality;
                    entryInfo.category = fixedString (info1.category, PClassInfo::kCategorySize);
                    entryInfo.name = fixedString (info1.name, PClassInfo::kNameSize);
                }

                info.classes.push_back (entryInfo);
            }

            // Set only on this path, where error is still empty, so callers can tell success by
            // factory holding a value.
            result.factory = info;
        }
    }

    // Also reached when no factory was returned, because the entry point had succeeded and must be
    // paired.
    exit();
    return result;
}

std::string cidToHex (const std::array<std::uint8_t, 16>& cid)
{
    // Class IDs are laid out in COM's byte order on Windows (the first three
    // fields little-endian); the text is always in the canonical order, so it
    // is the same on every platform.
#if defined(_WIN32)
    constexpr std::size_t order[16] = { 3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15 };
#else
    constexpr std::size_t order[16] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
#endif
    std::string text;
    char byte[4];

    // order[i] names the stored byte to print at place i. On Windows, stored bytes 78 56 34 12
    // come out as "12 34 56 78".
    for (std::size_t i = 0; i < cid.size(); ++i)
    {
        // Two digits and the null fit in the buffer, and the zero padding keeps every byte two
        // wide: 10 prints as "0A". The whole ID is 47 characters.
        std::snprintf (byte, sizeof (byte), "%02X", cid[order[i]]);
        if (i > 0)
            text += ' ';
        text += byte;
    }

    return text;
}

std::string describe (const FactoryInfo& info)
{
    std::ostringstream out;
    out << "Factory: vendor \"" << info.vendor << "\", url \"" << info.url << "\", e-mail \"" << info.email
        << "\", flags " << info.flags << "\n";
    out << "Classes: " << info.classes.size() << "\n";

    for (std::size_t i = 0; i < info.classes.size(); ++i)
    {
        const auto& c = info.classes[i];
        // std::hex stays in force on a stream until changed, so std::dec follows at once;
        // otherwise the flags and the next indices would print in hex, with 10 shown as "a".
        out << "  [" << i << "] " << c.category << ": \"" << c.name << "\"\n"
            << "      cid " << cidToHex (c.cid) << "\n"
            << "      cardinality 0x" << std::hex << c.cardinality << std::dec << ", flags " << c.classFlags << "\n";

        // Without the richer record these fields hold only defaults, so the line is left out
        // instead of showing empty quotes.
        if (c.hasInfo2)
            out << "      sub-categories \"" << c.subCategories << "\", vendor \"" << c.vendor << "\", version \""
                << c.version << "\", sdk \"" << c.sdkVersion << "\"\n";
    }

    return out.str();
}
} // namespace Vst3FactoryReader
