/*
 * Treats the twenty modules as one unit by passing each operation to them in index order. A
 * module's index is also its number, which decides its device address and how its channel count is
 * found. Numbers are given once, at construction; loading and assignment replace contents but keep
 * them.
 */
#include "orven47/model/logic/calc_modules.hpp"

#include "common/storage.hpp"

calc_modules::calc_modules()
{
    // Numbers come before boards: an unnumbered module counts as a free one and would get eight
    // channels whatever its board.
    for (unsigned i = 0; i < MAX_MOD_CNT; ++i)
        m_modules[i].set_num(i);
    init(modif());
}

calc_modules::calc_modules(calc_modules const& other) = default;
calc_modules& calc_modules::operator=(calc_modules const& other) = default;
calc_modules::~calc_modules() = default;

void calc_modules::init(modif const& m)
{
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        m_modules[i].set_type(m.int_inps(i));
}

void calc_modules::refit(modif const& m)
{
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        m_modules[i].refit(m.int_inps(i));
}

bool calc_modules::has_hand_list_only() const
{
    // Inactive channels keep their old source, so only the first size() channels are asked.
    for (calc_module const& module : m_modules)
        for (unsigned i = 0; i < module.size(); ++i)
            if (module[i].type() == calc_type_definition::hand && module[i].c_const().list_only())
                return true;
    return false;
}

bool calc_modules::has_hand_inp(bool b) const
{
    if (b)
        return false;
    for (calc_module const& module : m_modules)
        for (unsigned i = 0; i < module.size(); ++i)
            if (module[i].type() == calc_type_definition::hand)
                return true;
    return false;
}

std::wstring calc_modules::name() const
{
    return L"Расчетные каналы";
}

void calc_modules::do_read(protocol& p)
{
    for (calc_module& module : m_modules)
        module.read(p);
}

void calc_modules::do_write(protocol& p) const
{
    for (calc_module const& module : m_modules)
        module.write(p);
}

void calc_modules::do_verify(protocol& p) const
{
    for (calc_module const& module : m_modules)
        module.verify(p);
}

void calc_modules::do_save(s11n::storage& node) const
{
    // Modules with no channels are written too, since loading pairs children with modules by order
    // alone.
    for (calc_module const& module : m_modules)
        node.put(L"calc_module", module);
}

void calc_modules::do_load(s11n::storage const& node)
{
    calc_modules loaded(*this);
    // Assignment keeps the numbers, so each child's load can still work out the count for its
    // slot.
    for (calc_module& module : loaded.m_modules)
        module = calc_module();
    unsigned next = 0;
    for (s11n::storage const& child : node) {
        if (next == MAX_MOD_CNT)
            break;
        if (child.name() == L"calc_module")
            loaded.m_modules[next++].load(child);
    }
    *this = loaded;
}

void calc_modules::do_validate(validator& v) const
{
    for (calc_module const& module : m_modules)
        module.validate(v);
}
