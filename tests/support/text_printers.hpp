#pragma once

// Failure messages show wide texts and QStrings as UTF-8 text (L"ОРВЕН-47", not L"\x41E\x420..."), alone,
// in containers, pairs and tuples, and wide C strings compared with them.
//
// The build puts this header in front of every test source (a forced include of test_main_core and
// test_main_gui): the test framework prints std::wstring through UniversalPrinter<std::wstring>, and a
// specialisation of it is sound only when every source sees it before the framework's own headers, which
// instantiate the general one. A PrintTo overload would be the framework's usual way, but for a standard
// type it would have to go into namespace std.

#include <iosfwd>
#include <string>

class QString;

// Found by argument-dependent lookup, as for any type of the global namespace.
void PrintTo(QString const& text, std::ostream* os);

namespace testing {
namespace internal {

template <typename T>
class UniversalPrinter;

template <>
class UniversalPrinter<std::wstring>
{
public:
    static void Print(std::wstring const& text, std::ostream* os);
};

} // namespace internal
} // namespace testing
