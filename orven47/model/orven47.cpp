#include "orven47/model/orven47.hpp"

#include "orven47/model/report/device_exporter.hpp"
#include "orven47/model/memory_map.hpp"
#include "orven47/model/record.hpp"

#include "common/msch_color.hpp"
#include "common/process_hook.hpp"
#include "common/protocol.hpp"
#include "common/protocol_params.hpp"
#include "common/res_string.hpp"
#include "common/storage.hpp"

// Only the interface of the editor base: the device hands out the editor its maker made.
#include "uishared/editor.hpp"

#include <QtGlobal>

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace {

// Identification of the metrologically significant part of the controller software this module
// was checked against.
wchar_t const METRO_NAME[] = L"orven47_metro";
wchar_t const METRO_VERSION[] = L"1.00";
wchar_t const METRO_CRC32[] = L"5E0C7A93";

// The string resource of a password block of the wrong size.
constexpr unsigned RES_BAD_PASSWORD_BLOCK = 44;

orven47::editor_maker& maker_slot()
{
    static orven47::editor_maker maker;
    return maker;
}

void announce_phases(protocol& p, unsigned count)
{
    if (process_hook* hook = p.hook())
        hook->set_phase_count(count);
}

// A member loads from its child when the node has one and keeps its content otherwise.
void load_child(s11n::storage const& node, wchar_t const* key, unit& member)
{
    s11n::storage::const_iterator it;
    if (node.find(key, false, it))
        member.load(*it);
}

// Exchanges of the password block run on a channel made for this device family.
void check_device_type(protocol const& p)
{
    if (!dynamic_cast<orven47 const*>(p.dev()))
        throw std::bad_cast();
}

} // namespace

orven47::orven47()
{
    // "msch_faces": the pop-up windows number themselves and reset their captions (msch_face_list::init(true)).
    m_tables.init(true);

    protocol::params exchange(params());
    exchange.set_avail_types(protocol::params::AVAIL_SERIAL | protocol::params::AVAIL_FILE);
    exchange.set_tcp_avail(true);
    exchange.load_as_default();
    set_params(exchange);

    init();
    set_bgr_color_mode();
}

orven47::orven47(orven47 const& other) = default;
orven47::orven47(orven47&& other) = default;
orven47& orven47::operator=(orven47 const& other) = default;
orven47& orven47::operator=(orven47&& other) = default;
orven47::~orven47() = default;

void orven47::set_editor_maker(editor_maker maker)
{
    maker_slot() = std::move(maker);
}

void orven47::set_mod(modif const& m)
{
    m_mod = m;
    init();
}

void orven47::init()
{
    m_inps.init(m_mod);
    // Each of the calculated modules 0-4 whose code differs from the internal board of its slot takes
    // that code; an output board carries eight calculated channels. Modules 5-19 stay as they are.
    m_calcs.init(m_mod);
}

std::wstring orven47::name() const
{
    return modif::str();
}

std::wstring orven47::class_name() const
{
    return L"orven47";
}

std::wstring orven47::descr() const
{
    return L"ОРВЕН-47";
}

std::unique_ptr<device> orven47::clone() const
{
    return std::make_unique<orven47>(*this);
}

std::unique_ptr<editor> orven47::make_editor(QWidget* parent, void* tab)
{
    // A host that passes no window or no tab widget is broken; no editor can stand without them.
    if (!tab)
        qFatal("orven47::make_editor: tab is null");
    if (!parent)
        qFatal("orven47::make_editor: parent is null");
    editor_maker const& maker = maker_slot();
    if (!maker)
        return nullptr;
    std::unique_ptr<editor> made = maker(*this, parent, tab);
    m_editor = made.get();
    return made;
}

orven47::bytes orven47::raw_mod() const
{
    return m_mod.raw(true);
}

exporter* orven47::exp() const
{
    static device_exporter writer;
    return &writer;
}

bool orven47::is_same(bytes const& ident) const
{
    return m_mod.ver().is_supported(ident);
}

double orven47::trands_mem_used() const
{
    return m_trends.total_memory_used();
}

unsigned orven47::msch_images_size_curr() const
{
    // The bytes of the library images and scheme backgrounds: 2 MiB less msch_list::free_memory(true),
    // which is negative for an over-full area.
    return static_cast<unsigned>(std::min<std::uint64_t>(m_mschs.used_memory(), 0xFFFFFFFFu));
}

unsigned orven47::msch_images_size_max() const
{
    return MSCH_IMAGES_SIZE;
}

unsigned orven47::pass_size() const
{
    return 16;
}

unsigned orven47::psize() const
{
    return 16;
}

bool orven47::has_metro_po() const
{
    return true;
}

std::wstring orven47::metro_po(protocol& p)
{
    modif controller;
    controller.read(p);
    modif::version const& theirs = controller.ver();
    modif::version const& ours = m_mod.ver();
    if (theirs.sign != ours.sign)
        throw modif::invalid_sign();
    if (theirs.type != ours.type || theirs.verpo != ours.verpo || theirs.modpo != ours.modpo)
        throw unit::verify_error(controller, L"Версия ПО не совпадает");
    if (!controller.is_same_int(m_mod))
        throw unit::verify_error(controller, L"Конфигурация собственных входных плат не совпадает");
    return std::wstring(L"Название подпрограммы:\t") + METRO_NAME + L"\nВерсия ПО:\t\t" + METRO_VERSION
        + L"\nCRC32:\t\t\t" + METRO_CRC32;
}

bool orven47::check_modif(protocol& p, modif const& m)
{
    modif controller;
    controller.read(p);
    if (controller.ver() != m.ver())
        throw unit::verify_error(controller, L"Версия ПО не совпадает");
    if (!controller.is_same_int(m))
        throw unit::verify_error(controller, L"Конфигурация собственных входных плат не совпадает");
    return true;
}

void orven47::do_read(protocol& p)
{
    // The units in the controller's order, each straight into this configuration.
    auto const read_units = [this, &p] {
        p.set_dev(this);
        announce_phases(p, READ_PHASES);

        // The modification first: what follows is laid out by its boards.
        modif controller;
        controller.read(p);
        set_mod(controller);

        // Then, in this order (each member reads its own blocks):
        m_gen.read(p);
        m_inps.read(p);
        m_exts.read(p);
        m_outs.read(p);
        m_calcs.read(p);
        m_trends.read(p);
        m_ifaces.read(p);
        // The external channels a second time, where the controller's order has them.
        m_exts.read(p);
        m_ext_devs.read(p);
        m_tables.read(p);
        m_cmds.read(p);
        m_stat.read(p);
        m_nets.read(p);
        m_ups.read(p);
        m_rigs.read(p);
        m_cycle.read(p);
        m_regs.read(p);
        // "msch_list": schemes, filling the pop-up windows ("msch_faces" is not read by itself)
        m_mschs.read(p);
    };

    // A read that fails half-way puts this configuration back as it was, not a mix of the
    // controller's data and ours. The copy costs less than the read, and only a failure copies back.
    orven47 const before(*this);
    try {
        read_units();
    } catch (...) {
        *this = before;
        throw;
    }
}

void orven47::do_write(protocol& p) const
{
    // Units reach the whole device through the channel while they write; none of them changes it.
    p.set_dev(const_cast<orven47*>(this));
    announce_phases(p, WRITE_PHASES);

    // A controller with other software or other internal boards gets no byte.
    check_modif(p, m_mod);

    auto_mode_switch program_mode(p, false);
    m_mod.write(p);
    m_gen.write(p);

    // Records of slots without inputs are left zero, whatever an earlier configuration put there.
    bytes const zeros(memory_map::INPUT_AREA_SIZE, 0);
    p.write_mem(memory_map::INPUT_AREA, zeros);

    // Then, in this order:
    m_inps.write(p);
    m_outs.write(p);
    m_calcs.write(p);
    m_exts.write(p);
    m_ext_devs.write(p);
    m_trends.write(p);
    // After the general block, whose bytes hold the group counts too.
    m_ifaces.write(p);
    m_tables.write(p);
    m_cmds.write(p);
    m_stat.write(p);
    m_nets.write(p);
    m_ups.write(p);
    m_rigs.write(p);
    m_cycle.write(p);
    m_regs.write(p);
    // "msch_list": schemes with their pop-up windows and images
    m_mschs.write(p);
    program_mode.done();
}

void orven47::do_verify(protocol& p) const
{
    p.set_dev(const_cast<orven47*>(this));
    announce_phases(p, VERIFY_PHASES + m_inps.occupied());

    // The first unit that differs ends the verification with its error.
    m_mod.verify(p);
    m_gen.verify(p);
    m_inps.verify(p);
    m_calcs.verify(p);
    m_outs.verify(p);
    m_exts.verify(p);
    m_ext_devs.verify(p);
    m_trends.verify(p);
    m_ifaces.verify(p);
    m_tables.verify(p);
    m_cmds.verify(p);
    m_stat.verify(p);
    m_nets.verify(p);
    m_ups.verify(p);
    m_rigs.verify(p);
    m_cycle.verify(p);
    m_regs.verify(p);
    // "msch_list": schemes, then their pop-up windows
    m_mschs.verify(p);
}

void orven47::do_save(s11n::storage& node) const
{
    device::do_save(node);
    node.put(L"modif", m_mod);
    node.put(L"general", m_gen);
    node.put(L"inputs", m_inps);
    node.put(L"outputs", m_outs);
    node.put(L"calcs", m_calcs);
    node.put(L"extern_chans", m_exts);
    node.put(L"trends", m_trends);
    node.put(L"ifaces", m_ifaces);
    node.put(L"msch_list", m_mschs);
    node.put(L"msch_faces", m_msch_faces);
    node.put(L"commands", m_cmds);
    node.put(L"cycle", m_cycle);
    node.put(L"regulators", m_regs);
    node.put(L"net_params", m_nets);
    node.put(L"up_params", m_ups);
    node.put(L"rig_list", m_rigs);
    node.put(L"stat", m_stat);
    node.put(L"tables", m_tables);
    node.put(L"ext_devs", m_ext_devs);
}

void orven47::do_load(s11n::storage const& node)
{
    device::do_load(node);
    load_child(node, L"modif", m_mod);
    load_child(node, L"general", m_gen);

    // The input and calculated modules follow the loaded boards before their contents are loaded.
    init();

    load_child(node, L"inputs", m_inps);
    load_child(node, L"outputs", m_outs);
    load_child(node, L"calcs", m_calcs);
    // Modules of a file that disagree with its boards, or that it lacks, follow the boards again: a
    // slot without a board that the file did not hold keeps no channels, so a second save of the
    // same configuration writes what the first did.
    m_calcs.refit(m_mod);
    load_child(node, L"extern_chans", m_exts);
    load_child(node, L"trends", m_trends);
    load_child(node, L"ifaces", m_ifaces);
    load_child(node, L"msch_list", m_mschs);
    load_child(node, L"msch_faces", m_msch_faces);
    load_child(node, L"commands", m_cmds);
    load_child(node, L"cycle", m_cycle);
    load_child(node, L"regulators", m_regs);
    load_child(node, L"net_params", m_nets);
    load_child(node, L"up_params", m_ups);
    load_child(node, L"rig_list", m_rigs);
    load_child(node, L"stat", m_stat);
    load_child(node, L"tables", m_tables);
    load_child(node, L"ext_devs", m_ext_devs);
}

void orven47::do_validate(validator& v) const
{
    // Every member once, in this order.
    m_mod.validate(v);
    m_gen.validate(v);
    m_inps.validate(v);
    m_outs.validate(v);
    m_calcs.validate(v);
    m_exts.validate(v);
    m_trends.validate(v);
    m_ifaces.validate(v);
    m_mschs.validate(v);
    m_msch_faces.validate(v);
    m_cmds.validate(v);
    m_cycle.validate(v);
    m_regs.validate(v);
    m_nets.validate(v);
    m_ups.validate(v);
    m_rigs.validate(v);
    m_stat.validate(v);
    m_tables.validate(v);
    m_ext_devs.validate(v);
}

void orven47::pack_passwords(passwords const& list, bytes& buf) const
{
    unsigned const count = pass_count();
    unsigned const size = psize();
    buf.assign(static_cast<std::size_t>(count) * size, 0);
    record block(buf);
    for (unsigned i = 0; i < count; ++i) {
        // A level missing from the list is stored unset: all zero characters.
        password const pw = i < list.size() ? list[i] : password{};
        block.put_text(i * size, size, std::wstring(pw.begin(), pw.end()));
    }
}

void orven47::unpack_passwords(passwords& list, bytes const& buf) const
{
    unsigned const count = pass_count();
    unsigned const size = psize();
    list.resize(count);
    if (buf.size() != static_cast<std::size_t>(count) * size)
        throw unit::read_error(*this, res_string(RES_BAD_PASSWORD_BLOCK));
    const_record block(buf);
    for (unsigned i = 0; i < count; ++i) {
        std::wstring const text = block.get_text(i * size, size);
        password pw{};
        std::copy_n(text.begin(), std::min(text.size(), pw.size()), pw.begin());
        list[i] = pw;
    }
}

void orven47::do_read_passwords(protocol& p, bytes& buf) const
{
    check_modif(p, m_mod);
    check_device_type(p);
    p.read_mem(general::pass_addr(m_mod.ver()), buf);
}

void orven47::do_write_passwords(protocol& p, bytes const& buf) const
{
    check_modif(p, m_mod);
    auto_mode_switch program_mode(p, false);
    check_device_type(p);
    p.write_mem(general::pass_addr(m_mod.ver()), buf);
    program_mode.done();
}

orven47& device_of(protocol& p)
{
    auto* dev = dynamic_cast<orven47*>(p.dev());
    if (!dev)
        throw std::bad_cast();
    return *dev;
}

orven47 const& device_of(protocol const& p)
{
    auto const* dev = dynamic_cast<orven47 const*>(p.dev());
    if (!dev)
        throw std::bad_cast();
    return *dev;
}
