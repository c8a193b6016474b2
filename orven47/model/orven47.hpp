#pragma once

#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/logic/commands.hpp"
#include "orven47/model/logic/cyclogram.hpp"
#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/comm/extern_devices.hpp"
#include "orven47/model/general.hpp"
#include "orven47/model/panel/iface_groups.hpp"
#include "orven47/model/channels/input_modules.hpp"
#include "orven47/model/modif.hpp"
#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/comm/net_params.hpp"
#include "orven47/model/channels/output_modules.hpp"
#include "orven47/model/logic/regulator_list.hpp"
#include "orven47/model/panel/rig_list.hpp"
#include "orven47/model/panel/statistica.hpp"
#include "orven47/model/panel/table_list.hpp"
#include "orven47/model/panel/trend_list.hpp"
#include "orven47/model/comm/up_params.hpp"

#include "common/device.hpp"

#include <functional>
#include <memory>
#include <string>

class QWidget;
class editor;
class protocol;

// The whole configuration of one ORVEN-4.7 controller. It owns every configuration unit by value,
// saves and loads them in a fixed order, validates them, and reads, writes and verifies a controller
// in the order of its memory map. The program sees it only as a device, made by the maker that the
// module registers under the key "orven47".
//
// Members, in declaration order (also the order of saving, loading and validating, with their keys):
//     "modif"        hardware modification
//     "general"      general settings, holding the network settings
//     "inputs"       input modules (10 slots)
//     "outputs"      output modules (20)
//     "calcs"        calculated-channel modules (20)
//     "extern_chans" external channels (128)
//     "trends"       trends (72)
//     "ifaces"       interface groups
//     "msch_list"    mnemonic schemes and images
//     "msch_faces"   pop-up windows of the schemes (80)
//     "commands"     event commands (200)
//     "cycle"        cyclogram (40 stages)
//     "regulators"   regulators (8)
//     "net_params"   network parameters (128)
//     "up_params"    channels given to the upper level (255)
//     "rig_list"     users and access rights
//     "stat"         accounting statistics (72 items)
//     "tables"       lookup tables (30)
//     "ext_devs"     external devices (64)
// So far the device holds the modification, the general settings, the input modules, the output
// modules, the calculated modules, the external channels, the trends, the interface groups, the schemes
// and their pop-up windows, the commands, the cyclogram, the regulators, the network parameters, the
// channels given to the upper level, the users and rights, the accounting statistics, the tables and the
// external devices;
// every other member joins with its unit family and takes the place kept for it in each order list of
// orven47.cpp (the comments naming its key).
class orven47 : public device
{
public:
    // Makes the device editor on a device, building its pages as tabs of tab (a QTabWidget) in the
    // host window parent, and connects the editor's item_changed() to the host's update_controls().
    using editor_maker = std::function<std::unique_ptr<editor>(orven47& dev, QWidget* parent, void* tab)>;

    // Progress phases each exchange announces; a verification adds one per occupied input slot.
    static constexpr unsigned READ_PHASES = 75;
    static constexpr unsigned WRITE_PHASES = 77;
    static constexpr unsigned VERIFY_PHASES = 94;
    // The scheme image area of the controller, bytes.
    static constexpr unsigned MSCH_IMAGES_SIZE = 0x200000;

    orven47();
    orven47(orven47 const& other);
    orven47(orven47&& other);
    orven47& operator=(orven47 const& other);
    orven47& operator=(orven47&& other);
    ~orven47() override;

    // Set by the library of editor pages when it loads; without it the device has no editor.
    static void set_editor_maker(editor_maker maker);

    modif const& mod() const { return m_mod; }
    // Takes over the version and the ten board codes and rebuilds what follows the boards.
    void set_mod(modif const& m);
    general const& gen() const { return m_gen; }
    // Replaces the general settings, their network settings included.
    void set_gen(general const& g) { m_gen = g; }
    network_settings const& net() const { return m_gen.net(); }
    void set_net(network_settings const& n) { m_gen.set_net(n); }
    input_modules const& inps() const { return m_inps; }
    input_modules& inps() { return m_inps; }
    output_modules const& outs() const { return m_outs; }
    output_modules& outs() { return m_outs; }
    calc_modules const& calcs() const { return m_calcs; }
    calc_modules& calcs() { return m_calcs; }
    extern_chans const& exts() const { return m_exts; }
    extern_chans& exts() { return m_exts; }
    trend_list const& trends() const { return m_trends; }
    trend_list& trends() { return m_trends; }
    iface_groups const& ifaces() const { return m_ifaces; }
    iface_groups& ifaces() { return m_ifaces; }
    msch_list const& mschs() const { return m_mschs; }
    msch_list& mschs() { return m_mschs; }
    msch_face_list const& msch_faces() const { return m_msch_faces; }
    msch_face_list& msch_faces() { return m_msch_faces; }
    commands const& cmds() const { return m_cmds; }
    commands& cmds() { return m_cmds; }
    cyclogram const& cycle() const { return m_cycle; }
    cyclogram& cycle() { return m_cycle; }
    regulator_list const& regs() const { return m_regs; }
    regulator_list& regs() { return m_regs; }
    net_params const& nets() const { return m_nets; }
    net_params& nets() { return m_nets; }
    up_params const& ups() const { return m_ups; }
    up_params& ups() { return m_ups; }
    rig_list const& rigs() const { return m_rigs; }
    rig_list& rigs() { return m_rigs; }
    statistica const& stat() const { return m_stat; }
    statistica& stat() { return m_stat; }
    table_list const& tables() const { return m_tables; }
    table_list& tables() { return m_tables; }
    extern_devices const& ext_devs() const { return m_ext_devs; }
    extern_devices& ext_devs() { return m_ext_devs; }
    bool is_double_msch() const { return m_gen.is_double_msch(); }
    // The editor that make_editor made last (not owned); null before the first.
    editor* get_editor() const { return m_editor; }

    // True when the controller's software and internal boards match m; throws unit::verify_error
    // ("Версия ПО не совпадает", "Конфигурация собственных входных плат не совпадает") otherwise, and
    // the failures of reading its modification. The extension modules are not compared.
    static bool check_modif(protocol& p, modif const& m);

    std::wstring name() const override;
    std::wstring class_name() const override;
    std::wstring descr() const override;
    std::unique_ptr<device> clone() const override;
    std::unique_ptr<editor> make_editor(QWidget* parent, void* tab) override;
    bytes raw_mod() const override;
    bool is_same(bytes const& ident) const override;
    // The trend memory the active trends take, in percent.
    double trands_mem_used() const override;
    unsigned msch_images_size_curr() const override;
    unsigned msch_images_size_max() const override;
    unsigned pass_size() const override;
    unsigned psize() const override;
    bool has_metro_po() const override;
    std::wstring metro_po(protocol& p) override;
    // The module's one HTML report writer, made on first use and kept until the module unloads; the
    // caller does not own it.
    exporter* exp() const override;
    // By place (unit_path.hpp); an element of a scheme or window is the element in the same slot of the
    // same scheme or window.
    unit const* counterpart(unit const& u, device const& earlier) const override;
    // A scheme or window is compared by its elements in use, each on its own.
    bool split(unit const& u, s11n::storage& own, std::vector<unit const*>& parts) const override;
    unit const* whole_of(unit const& u, std::size_t& place) const override;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

    void pack_passwords(passwords const& list, bytes& buf) const override;
    void unpack_passwords(passwords& list, bytes const& buf) const override;
    void do_read_passwords(protocol& p, bytes& buf) const override;
    void do_write_passwords(protocol& p, bytes const& buf) const override;

private:
    // Brings what follows the modification in line with it.
    void init();
    modif m_mod;
    general m_gen;
    input_modules m_inps;
    output_modules m_outs;
    calc_modules m_calcs;
    extern_chans m_exts;
    trend_list m_trends;
    iface_groups m_ifaces;
    msch_list m_mschs;
    msch_face_list m_msch_faces;
    commands m_cmds;
    cyclogram m_cycle;
    regulator_list m_regs;
    net_params m_nets;
    up_params m_ups;
    rig_list m_rigs;
    statistica m_stat;
    table_list m_tables;
    extern_devices m_ext_devs;
    editor* m_editor = nullptr;
};

// The device an exchange runs for: the protocol of a part of this device's configuration is made for
// an orven47, and any other is a caller's mistake (std::bad_cast).
orven47& device_of(protocol& p);
orven47 const& device_of(protocol const& p);
