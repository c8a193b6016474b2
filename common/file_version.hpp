#pragma once

#include "common/common_export.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace file {

// Identifies a loaded module: any address inside it (a function or object of the module); null names
// the running program.
using module_handle = void const*;

// The path of the file a module was loaded from; of the running program for null. Throws exception
// when the address belongs to no loaded file.
COMMON_EXPORT std::wstring modname(module_handle module = nullptr);

// The version block of one of the program's files, looked up by the keys programs of the platform
// have always used ("CompanyName", "ProductName", "FileVersion" ...).
//
// ELF files carry no version block, so every file of the program is described by the program itself:
// the organisation, application name and version set on the application object ("IC Lumetra",
// "kavro5", "1.0.0" where it has set none), and the file's own name.
class COMMON_EXPORT version
{
public:
    // The running program's file.
    version();
    explicit version(std::wstring const& path);
    explicit version(module_handle module);
    version(version const&) = default;
    version(version&&) = default;
    version& operator=(version const&) = default;
    version& operator=(version&&) = default;
    ~version();

    // Read again from a file or a module's file. A file that does not exist throws exception and
    // leaves the block as it was.
    void read(std::wstring const& path);
    void read(module_handle module);

    // The value of a key; empty for a key the block does not hold.
    std::wstring operator[](std::wstring const& key) const;

    std::wstring comments() const { return (*this)[L"Comments"]; }
    std::wstring company_name() const { return (*this)[L"CompanyName"]; }
    std::wstring file_description() const { return (*this)[L"FileDescription"]; }
    std::wstring internal_name() const { return (*this)[L"InternalName"]; }
    std::wstring legal_copyright() const { return (*this)[L"LegalCopyright"]; }
    std::wstring legal_trademarks() const { return (*this)[L"LegalTrademarks"]; }
    std::wstring original_filename() const { return (*this)[L"OriginalFilename"]; }
    std::wstring product_name() const { return (*this)[L"ProductName"]; }
    std::wstring private_build() const { return (*this)[L"PrivateBuild"]; }
    std::wstring special_build() const { return (*this)[L"SpecialBuild"]; }
    // "1.0.0".
    std::wstring file_version() const { return (*this)[L"FileVersion"]; }
    std::wstring product_version() const { return (*this)[L"ProductVersion"]; }
    // The version as one number, a byte each for major, minor and patch: 0x00010000 for 1.0.0.
    std::uint32_t version_number() const { return m_number; }

private:
    std::uint32_t m_number = 0;
    std::map<std::wstring, std::wstring> m_values;
};

} // namespace file
