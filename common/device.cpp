#include "common/device.hpp"

#include "common/storage.hpp"

#include <QSettings>
#include <QString>

#include <atomic>

namespace {

std::atomic<unsigned> g_live_devices{0};

// The characters the default passwords are made of when the settings name none.
constexpr wchar_t BUILTIN_PASS_CHARS[device::MAX_PASS_COUNT] = {L'1', L'2', L'3'};

} // namespace

device::unknown_device::~unknown_device() = default;

device::device()
{
    ++g_live_devices;
}

device::device(device const& other)
    : unit(other)
    , m_params(other.m_params)
{
    ++g_live_devices;
}

device& device::operator=(device const& other)
{
    unit::operator=(other);
    m_params = other.m_params;
    return *this;
}

device::~device()
{
    --g_live_devices;
}

unsigned device::live_count()
{
    return g_live_devices.load();
}

void device::read_passwords(protocol& p, passwords& list) const
{
    bytes buf(static_cast<std::size_t>(pass_count()) * psize());
    do_read_passwords(p, buf);
    unpack_passwords(list, buf);
}

void device::write_passwords(protocol& p, passwords const& list) const
{
    bytes buf;
    pack_passwords(list, buf);
    do_write_passwords(p, buf);
}

std::wstring device::descr() const
{
    return name();
}

importer* device::imp() const
{
    return nullptr;
}

exporter* device::exp() const
{
    return nullptr;
}

bool device::has_time() const
{
    return true;
}

double device::trands_mem_used() const
{
    return 0.0;
}

unsigned device::msch_images_size_curr() const
{
    return 0;
}

unsigned device::msch_images_size_max() const
{
    return 0;
}

unsigned device::pass_count() const
{
    return MAX_PASS_COUNT;
}

std::vector<std::wstring> device::pass_static_text() const
{
    return {L"Администрирования", L"Эксплуатационный", L"Калибровочный"};
}

unsigned device::pass_size() const
{
    return 16;
}

unsigned device::psize() const
{
    return 16;
}

wchar_t device::default_pass_char(unsigned level) const
{
    if (level >= MAX_PASS_COUNT)
        return pass_filler(*this);
    QSettings settings(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
    QString const text = settings.value(QStringLiteral("passwords/default_char_%1").arg(level)).toString();
    if (text.isEmpty())
        return BUILTIN_PASS_CHARS[level];
    std::wstring const wide = text.toStdWString();
    return wide.front();
}

unsigned device::pass_mask() const
{
    return 7;
}

bool device::has_metro_po() const
{
    return false;
}

std::wstring device::metro_po(protocol&)
{
    return std::wstring();
}

bool device::not_read_on_plugin() const
{
    return false;
}

void device::set_not_read_on_plugin(bool)
{
}

unit const* device::counterpart(unit const&, device const&) const
{
    return nullptr;
}

bool device::split(unit const&, s11n::storage&, std::vector<unit const*>&) const
{
    return false;
}

unit const* device::whole_of(unit const&, std::size_t&) const
{
    return nullptr;
}

namespace {

std::atomic<unsigned long> whole_saves_so_far{0};

} // namespace

unsigned long device::whole_saves()
{
    return whole_saves_so_far.load(std::memory_order_relaxed);
}

void device::do_save(s11n::storage& node) const
{
    whole_saves_so_far.fetch_add(1, std::memory_order_relaxed);
    node.put(L"device", class_name(), true);
    m_params.save(node.put_child(L"exchange"));
}

void device::do_load(s11n::storage const& node)
{
    s11n::storage::const_iterator it;
    if (node.find(L"exchange", false, it)) {
        // Loaded into a copy, so a broken child leaves the device's parameters as they were.
        protocol::params loaded(m_params);
        loaded.load(*it);
        m_params = loaded;
    }
}

wchar_t pass_filler(device const&)
{
    return L'\0';
}

device::auto_mode_switch::auto_mode_switch(protocol& p, bool flag)
    : m_protocol(&p)
    , m_flag(flag)
    , m_active(false)
    , m_finishing(false)
{
    p.set_partly_written(false);
    p.set_run_mode_unconfirmed(false);
    try {
        p.set_prog_mode(true, flag);
    } catch (...) {
        // The request may have reached the controller even though its answer did not come back (or
        // the user interrupted the wait for it): the controller may have stopped its work.
        switch_back_quietly();
        throw;
    }
    m_active = true;
}

device::auto_mode_switch::~auto_mode_switch()
{
    if (m_active) {
        // Ended before done(): the blocks written so far are in the controller, the rest is not.
        if (!m_finishing)
            m_protocol->set_partly_written(true);
        switch_back_quietly();
    }
}

void device::auto_mode_switch::switch_back_quietly() noexcept
{
    process_hook* const hook = m_protocol->hook();
    m_protocol->set_hook(nullptr);
    // The controller may be the reason the write failed: one try with a short wait, so that a silent
    // one does not hold the program for its full time-outs with no way out. The request is sent all
    // the same; a controller that was only held up takes it when it goes on.
    m_protocol->set_short_wait(RESTORE_WAIT_MS);
    try {
        m_protocol->set_prog_mode(false, m_flag);
        m_protocol->set_run_mode_unconfirmed(false);
    } catch (...) {
        // Nothing can be reported from here; the failure that unwound the exchange is the one shown,
        // and the command that shows it tells of this too.
        m_protocol->set_run_mode_unconfirmed(true);
    }
    m_protocol->set_short_wait(0);
    m_protocol->set_hook(hook);
}

void device::auto_mode_switch::done()
{
    if (!m_active)
        return;
    m_finishing = true;
    m_protocol->set_prog_mode(false, m_flag);
    m_active = false;
}
