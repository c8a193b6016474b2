/*
 * Handles the ten slots as one unit by passing each operation to the slots in order from 0 to 9. A
 * slot's number tells it which kind of board code it obeys, so the slots are numbered before they
 * receive codes.
 */
#include "orven47/model/channels/input_modules.hpp"

#include "common/storage.hpp"

input_modules::input_modules()
{
    // Must precede init: a slot without its number could not tell which of its two codes to build
    // inputs from.
    number();
    init(modif());
}

input_modules::input_modules(input_modules const& other)
    : unit(other)
    , m_modules(other.m_modules)
{
    number();
}

input_modules& input_modules::operator=(input_modules const& other)
{
    // Slot by slot; each slot keeps its number.
    m_modules = other.m_modules;
    return *this;
}

input_modules::~input_modules() = default;

void input_modules::number()
{
    for (unsigned i = 0; i < MODULE_COUNT; ++i)
        m_modules[i].set_num(i);
}

void input_modules::init(modif const& m)
{
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        m_modules[i].set_int_type(m.int_inps(i));
    // Extension codes start after the internal slots: ext_inps(2) goes to slot 7.
    for (unsigned i = 0; i < modif::EXT_INP_MODULE_CNT; ++i)
        m_modules[modif::INT_INP_MODULE_CNT + i].set_ext_type(m.ext_inps(i));
}

unsigned input_modules::occupied() const
{
    unsigned count = 0;
    for (input_module const& module : m_modules)
        if (!module.empty())
            ++count;
    return count;
}

std::wstring input_modules::name() const
{
    return L"Входные модули";
}

void input_modules::do_read(protocol& p)
{
    // Not all or nothing: if slot 6 fails, slots 0-5 already hold the controller's values.
    for (input_module& module : m_modules)
        module.read(p);
}

void input_modules::do_write(protocol& p) const
{
    for (input_module const& module : m_modules)
        module.write(p);
}

void input_modules::do_verify(protocol& p) const
{
    for (input_module const& module : m_modules)
        module.verify(p);
}

void input_modules::do_save(s11n::storage& node) const
{
    // Empty slots are saved too, because loading finds a slot by its place among the nodes.
    for (input_module const& module : m_modules)
        node.put(L"module", module);
}

void input_modules::do_load(s11n::storage const& node)
{
    // Into a copy: a broken slot leaves all of them as they were.
    input_modules loaded(*this);
    unsigned next = 0;
    for (s11n::storage const& child : node) {
        // Nodes past the tenth are ignored; with fewer, the remaining slots keep their present
        // contents.
        if (next == MODULE_COUNT)
            break;
        if (child.name() == L"module")
            loaded.m_modules[next++].load(child);
    }
    *this = loaded;
}

void input_modules::do_validate(validator& v) const
{
    for (input_module const& module : m_modules)
        module.validate(v);
}
