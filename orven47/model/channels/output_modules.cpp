/*
 * Treats the twenty modules as one unit: reading, writing, verifying, saving and validating go
 * through them in index order, and each module handles its own block or node. Reading and
 * verifying find the formula layout once and pass it down. The static queries count the enabled
 * outputs of a device through count_enabled, differing in the filter and the number they require.
 */
#include "orven47/model/channels/output_modules.hpp"

#include "orven47/model/orven47.hpp"

#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <algorithm>

output_modules::output_modules()
    : m_modules(MAX_MODULES)
{
    number();
}

output_modules::output_modules(output_modules const& other)
    : unit(other)
    , m_modules(other.m_modules)
{
    // The copied modules arrive without numbers, and a module's address and caption depend on its
    // number.
    number();
}

output_modules& output_modules::operator=(output_modules const& other)
{
    // Module by module; each module keeps its number.
    std::copy(other.m_modules.begin(), other.m_modules.end(), m_modules.begin());
    return *this;
}

output_modules::~output_modules() = default;

void output_modules::number()
{
    for (unsigned i = 0; i < MAX_MODULES; ++i)
        m_modules[i].set_num(i);
}

template <class Pass>
unsigned output_modules::count_enabled(orven47 const& dev, Pass pass)
{
    // The filter is asked about enabled outputs only, so a disabled PWM output never counts.
    unsigned count = 0;
    for (output_module const& module : dev.outs().m_modules)
        for (unsigned i = 0; i < module.size(); ++i)
            if (module[i].is_enabled() && pass(module[i]))
                ++count;
    return count;
}

bool output_modules::has_active_out(orven47 const& dev)
{
    return count_enabled(dev, [](output const&) { return true; }) > 0;
}

namespace {

bool is_pwm(output const& out)
{
    return out.type() == out_type_definition::pwm;
}

} // namespace

bool output_modules::has_pwm_out(orven47 const& dev)
{
    return count_enabled(dev, is_pwm) > 0;
}

bool output_modules::can_rim_reg(orven47 const& dev)
{
    // With a single enabled PWM output has_pwm_out is true but this is still false.
    return count_enabled(dev, is_pwm) >= 2;
}

bool output_modules::has_curr_out(orven47 const&)
{
    return true;
}

std::wstring output_modules::name() const
{
    return L"Выходные модули";
}

// The device's signals are found once for the twenty modules: reading outputs changes none of them.
void output_modules::do_read(protocol& p)
{
    // A device of the wrong type throws here, before any module is touched. Modules already read
    // keep their new values if a later one throws.
    out_formula::layout const laid_out = out_formula::layout_of(device_of(p));
    for (output_module& module : m_modules)
        module.read(p, laid_out);
}

void output_modules::do_write(protocol& p) const
{
    // Each module in use finds the layout for itself in do_write, since no layout is passed here.
    for (output_module const& module : m_modules)
        module.write(p);
}

void output_modules::do_verify(protocol& p) const
{
    // The first output that differs throws, so later modules are not compared.
    out_formula::layout const laid_out = out_formula::layout_of(device_of(p));
    for (output_module const& module : m_modules)
        module.verify(p, laid_out);
}

void output_modules::do_save(s11n::storage& node) const
{
    for (output_module const& module : m_modules)
        node.put(L"module", module);
}

void output_modules::do_load(s11n::storage const& node)
{
    // The copy constructor has already numbered these modules. Children past the twentieth are
    // ignored, and with fewer children the remaining modules keep their settings.
    output_modules loaded(*this);
    unsigned next = 0;
    for (s11n::storage const& child : node) {
        if (next == MAX_MODULES)
            break;
        if (child.name() == L"module")
            loaded.m_modules[next++].load(child);
    }
    *this = loaded;
}

void output_modules::do_validate(validator& v) const
{
    for (output_module const& module : m_modules)
        module.validate(v);
}
