// device::factory and device::factory_runtime: the registry of device makers and the loading of the
// device modules that fill it.

#include "common/device.hpp"

#include <QtGlobal>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Everything here runs on the GUI thread: at start, at exit and when a new configuration is made.
struct registry
{
    std::vector<std::pair<std::wstring, device::factory::maker>> makers;
    std::vector<void*> modules;  // loaded modules, in load order
    std::vector<void*> retained; // modules kept past their last done() because devices were alive
    unsigned init_count = 0;
};

registry& reg_data()
{
    static registry r;
    return r;
}

// The folder of the running program, from the kernel's link (no application object exists yet when
// the program loads its modules).
fs::path program_dir()
{
    std::error_code ec;
    fs::path const exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

std::vector<fs::path> module_dirs()
{
    std::vector<fs::path> dirs;
    fs::path const own = program_dir();
    if (!own.empty())
        dirs.push_back(own / "devices");
    if (char const* extra = std::getenv("KAVRO5_MODULE_DIR"); extra && *extra)
        dirs.emplace_back(extra);
    return dirs;
}

// The *.so files of the folders, each once (by canonical path), each folder in name order.
std::vector<fs::path> module_files()
{
    std::vector<fs::path> files;
    std::set<fs::path> seen;
    for (fs::path const& dir : module_dirs()) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec))
            continue;
        std::vector<fs::path> found;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            fs::path const& p = it->path();
            if (p.extension() == ".so" && it->is_regular_file(ec))
                found.push_back(p);
        }
        std::sort(found.begin(), found.end());
        for (fs::path const& p : found) {
            fs::path const canonical = fs::weakly_canonical(p, ec);
            if (seen.insert(ec ? p : canonical).second)
                files.push_back(p);
        }
    }
    return files;
}

void load_module(fs::path const& file)
{
    void* const handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        char const* why = dlerror();
        qWarning("Device module %s skipped: %s", file.c_str(), why ? why : "cannot be loaded");
        return;
    }
    auto const entry = reinterpret_cast<registrate_maker_fn>(dlsym(handle, "registrate_maker"));
    if (!entry) {
        dlclose(handle);
        return;
    }
    reg_data().modules.push_back(handle);
    try {
        entry();
    } catch (std::exception const& e) {
        // Whatever it registered before failing stays; its code must stay loaded with it.
        qWarning("Device module %s failed to register: %s", file.c_str(), e.what());
    } catch (...) {
        qWarning("Device module %s failed to register", file.c_str());
    }
}

void unload(std::vector<void*>& modules)
{
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        dlclose(*it);
    modules.clear();
}

// Modules kept for devices that have since gone are unloaded at the next chance.
void release_retained()
{
    if (device::live_count() == 0)
        unload(reg_data().retained);
}

} // namespace

void device::factory::init()
{
    registry& r = reg_data();
    release_retained();
    if (r.init_count++ > 0)
        return;
    for (fs::path const& file : module_files())
        load_module(file);
}

void device::factory::done()
{
    registry& r = reg_data();
    if (r.init_count == 0 || --r.init_count > 0) {
        release_retained();
        return;
    }
    // The makers are the modules' code: they go before the modules do.
    r.makers.clear();
    r.retained.insert(r.retained.end(), r.modules.begin(), r.modules.end());
    r.modules.clear();
    release_retained();
}

void device::factory::reg(std::wstring const& key, maker make)
{
    auto& makers = reg_data().makers;
    auto const it = std::find_if(makers.begin(), makers.end(), [&](auto const& m) { return m.first == key; });
    if (it != makers.end())
        it->second = std::move(make);
    else
        makers.emplace_back(key, std::move(make));
}

std::unique_ptr<device> device::factory::make(std::wstring const& key)
{
    for (auto const& m : reg_data().makers)
        if (m.first == key && m.second)
            return m.second();
    return nullptr;
}

std::vector<std::wstring> device::factory::devices()
{
    std::vector<std::wstring> keys;
    for (auto const& m : reg_data().makers)
        keys.push_back(m.first);
    return keys;
}

device::factory_runtime::factory_runtime()
{
    factory::init();
}

device::factory_runtime::~factory_runtime()
{
    factory::done();
}
