// The largest configuration (tests/support/full_config) loaded, validated, written and read,
// through the in-memory controller and through the controller simulator over loopback TCP; each beside
// a baseline measured in the same run:
//   load      beside one pass of QXmlStreamReader alone over the same file text and one inflate of each
//             picture's pixel data (zlib's, as a PNG decoder runs it; support/bare_inflate.hpp), both
//             with every thread on the one CPU of the run's exchanges (one_cpu);
//   sim_*     beside the same requests and answers, byte for byte in size, over a raw loopback socket;
//             sim_*_dialog runs them as the program does, with its progress dialog (offscreen) as the hook;
//             sim_verify* compares the configuration with what the simulator holds, a read of its own;
//             every exchange and its baseline run with both ends of the wire on one CPU, the same for all
//             of them (one_cpu);
//             sim_read_inflate_baseline adds to the read's trips one inflate of each picture's pixel
//             data, which a read unpacks to refuse a broken picture, as load_baseline does;
//             sim_verify_replay and sim_verify_raw_client take a verify's two ends apart: the program
//             against a raw server replaying the simulator's answers, and a raw client sending the
//             program's requests to the simulator;
//             dialog_calls is that dialog alone, taking a write's calls without the wire;
//             dialog_open_close the dialog made, shown and closed with no calls;
//   serial_requests_dialog  forty requests of 200 bytes over a pseudo-terminal with the progress dialog as
//             the hook, beside serial_requests, the same without it: a request whose bytes the dialog's pass
//             handed to the system already waits for nothing more.
//   xml_read_attributes/N  a file whose root's start tag carries N attributes, refused, beside
//             xml_read_text/N, a file of the same size whose root holds that text: both in proportion
//             to the size (the parser alone takes a time growing with N squared over such a tag).
// The exchanges also count what went over the wire against the data they carried (wire_ratio).
// Saving is timed as a user meets it, in the running program (bench_save.cpp): here its time would
// depend on what the benchmarks before it left in the heap.
// docs/performance.md says how to run them and what they gave.

#include "sim/orven_sim.hpp"
#include "sim/sim_connection.hpp"
#include "support/bare_inflate.hpp"
#include "support/bare_xml.hpp"
#include "support/full_config.hpp"
#include "support/memory_protocol.hpp"

#include "common/crc16.hpp"
#include "common/datfile.hpp"
#include "common/exception.hpp"
#include "common/orvbus.hpp"
#include "common/storage.hpp"
#include "common/validator.hpp"
#include "common/xml.hpp"

#include "uishared/progress_dlg.hpp"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

orven47 const& config()
{
    static orven47 const dev = full_config();
    return dev;
}

// What a controller gives back: the configuration without the texts only files keep.
orven47 const& controller_config()
{
    static orven47 const dev = full_config(false);
    return dev;
}

// The configuration file of the device, as the program saves it.
QByteArray saved(orven47 const& dev)
{
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    s11n::xml::write(out, root);
    return data;
}

QByteArray const& file_text()
{
    static QByteArray const text = saved(config());
    return text;
}

// ---- files

// The file text read into a tree, as the program opens a file.
s11n::storage read_tree(QByteArray const& text)
{
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    s11n::storage root;
    s11n::xml::read(in, root);
    return root;
}

// Every thread of the process on one CPU for as long as one lives (an exchange's both ends: the client,
// the simulator's, the baseline's server; a load and its check of the pictures) and every thread they
// start meanwhile.
// A round trip is two wake-ups, one at each end. Woken on a CPU of its own that sat idle, a thread
// waits first for the virtual machine to run that CPU again, some 8 us here, which is neither end's
// work; and whether the scheduler wakes it there or beside its waker depends on the machine's load
// alone: a raw loopback ping-pong took 29 us a round trip on an idle machine and 14 us with every CPU
// busy, when both ends share one. On one CPU the two ends take turns as they do on a busy machine, and
// the time is what the two ends and the system do for the exchange, at rest or under load alike.
// The CPU is the same for every load, exchange and baseline of the run, the one the first of them started on
// (the counter "cpu" names it): the virtual CPUs of a shared machine run at speeds of their own, the
// same raw exchange taking 155 ms on one and 206-226 on another within a minute, and an exchange timed
// on one CPU beside its baseline timed on another set the CPUs side by side rather than the two (so did
// a load: 1.16-1.30 x its baseline left to the scheduler, 1.17 on one CPU).
// KAVRO5_BENCH_ANY_CPU=1 leaves the threads where the scheduler puts them, for the figures as they were.
class one_cpu
{
public:
    one_cpu()
    {
        if (qEnvironmentVariableIntValue("KAVRO5_BENCH_ANY_CPU") != 0)
            return;
        m_pinned = true;
        CPU_ZERO(&m_all);
        sched_getaffinity(0, sizeof m_all, &m_all);
        static int const cpu = std::max(sched_getcpu(), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        set_all(one);
        m_cpu = cpu;
    }
    ~one_cpu()
    {
        if (m_pinned)
            set_all(m_all);
    }
    one_cpu(one_cpu const&) = delete;
    one_cpu& operator=(one_cpu const&) = delete;

    // The CPU the threads run on, -1 where they were left to the scheduler.
    int cpu() const { return m_cpu; }

private:
    static void set_all(cpu_set_t const& set)
    {
        if (DIR* tasks = ::opendir("/proc/self/task")) {
            while (dirent const* task = ::readdir(tasks))
                if (task->d_name[0] != '.')
                    sched_setaffinity(static_cast<pid_t>(std::stol(task->d_name)), sizeof set, &set);
            ::closedir(tasks);
        }
    }

    bool m_pinned = false;
    int m_cpu = -1;
    cpu_set_t m_all;
};


void load(benchmark::State& state)
{
    // The text is made once, outside the timing: its first use builds and saves the configuration.
    QByteArray const& text = file_text();
    one_cpu const pinned;
    for (auto _ : state) {
        s11n::storage const root = read_tree(text);
        orven47 dev;
        dev.load(root);
        benchmark::DoNotOptimize(dev);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
    state.counters["cpu"] = pinned.cpu();
}

// The two halves of load: the file text into a tree, and the tree into a new device.
void load_tree(benchmark::State& state)
{
    QByteArray const& text = file_text();
    for (auto _ : state) {
        s11n::storage const root = read_tree(text);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}

void load_units(benchmark::State& state)
{
    s11n::storage const root = read_tree(file_text());
    for (auto _ : state) {
        orven47 dev;
        dev.load(root);
        benchmark::DoNotOptimize(dev);
    }
}

// The pixel data of the file's pictures, taken out of it once.
std::vector<QByteArray> const& file_pixel_streams()
{
    static std::vector<QByteArray> const streams = png_pixel_streams(read_tree(file_text()));
    return streams;
}

// What any reader that refuses broken pictures must do: every element with its name, attributes and
// text taken, and each picture's pixel data inflated once.
void load_baseline(benchmark::State& state)
{
    QByteArray const& text = file_text();
    std::vector<QByteArray> const& streams = file_pixel_streams();
    one_cpu const pinned;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bare_xml_read(text));
        benchmark::DoNotOptimize(inflate_all(streams));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
    state.counters["pictures"] = static_cast<double>(streams.size());
    state.counters["cpu"] = pinned.cpu();
}

// The two halves of load_baseline.
void parse_baseline(benchmark::State& state)
{
    QByteArray const& text = file_text();
    for (auto _ : state)
        benchmark::DoNotOptimize(bare_xml_read(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}

void inflate_baseline(benchmark::State& state)
{
    std::vector<QByteArray> const& streams = file_pixel_streams();
    std::uint64_t unpacked = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(unpacked = inflate_all(streams));
    state.counters["pictures"] = static_cast<double>(streams.size());
    state.counters["unpacked_bytes"] = static_cast<double>(unpacked);
}

// ---- growth: the XML read and write of a part of the configuration's tree

// The tree with the first `percent` of the items of each list (four or more children of one name:
// the boards, channels, tables, schemes, scheme elements, pictures), counted once on each path from
// the root, so that the part keeps the configuration's mix of elements and its depth.
bool is_list(s11n::storage const& node)
{
    if (node.size() < 4)
        return false;
    for (s11n::storage const& child : node)
        if (child.name() != node.begin()->name())
            return false;
    return true;
}

void keep_part(s11n::storage const& from, s11n::storage& to, int percent)
{
    bool const list = percent < 100 && is_list(from);
    std::size_t const kept = list ? (from.size() * static_cast<std::size_t>(percent) + 99) / 100 : from.size();
    std::size_t i = 0;
    for (s11n::storage const& child : from) {
        if (i++ == kept)
            break;
        s11n::storage& copy = to.put_child(child.name());
        copy.set_value(child.value());
        copy.set_binary(child.is_binary());
        keep_part(child, copy, list ? 100 : percent);
    }
}

std::size_t count_nodes(s11n::storage const& node)
{
    std::size_t n = 1;
    for (s11n::storage const& child : node)
        n += count_nodes(child);
    return n;
}

QByteArray const& part_text(int percent)
{
    static std::map<int, QByteArray> texts;
    QByteArray& text = texts[percent];
    if (text.isEmpty()) {
        s11n::storage const whole = read_tree(file_text());
        s11n::storage part(nullptr, whole.name());
        keep_part(whole, part, percent);
        QBuffer out(&text);
        out.open(QIODevice::WriteOnly);
        s11n::xml::write(out, part);
    }
    return text;
}

// The part's size: its bytes and elements, to set the time against.
void report_part(benchmark::State& state, QByteArray const& text)
{
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.counters["elements"] = static_cast<double>(count_nodes(read_tree(text)));
}

// The part's text into a tree.
void xml_read(benchmark::State& state)
{
    QByteArray const& text = part_text(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(read_tree(text));
    report_part(state, text);
}

// ---- a hostile file: one start tag of many attributes, refused

QByteArray many_attributes(int count)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kavro";
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"1\"";
    return text + "/>\n";
}

// The refusal of the text, timed; the bytes read as a counter.
void refused_read(benchmark::State& state, QByteArray const& text)
{
    for (auto _ : state) {
        try {
            read_tree(text);
            state.SkipWithError("read");
        } catch (exception const&) {
        }
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}

void xml_read_attributes(benchmark::State& state)
{
    refused_read(state, many_attributes(static_cast<int>(state.range(0))));
}

// A text of the same size, refused beside its root: "<kavro>" and the text, then "<x/>" past the root.
void xml_read_text(benchmark::State& state)
{
    QByteArray const size_of = many_attributes(static_cast<int>(state.range(0)));
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kavro>";
    text += QByteArray(size_of.size() - text.size() - 16, 'a') + "</kavro><x/>\n";
    refused_read(state, text);
}

void xml_write(benchmark::State& state)
{
    QByteArray const& text = part_text(static_cast<int>(state.range(0)));
    s11n::storage const tree = read_tree(text);
    for (auto _ : state) {
        QByteArray data;
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        s11n::xml::write(out, tree);
        benchmark::DoNotOptimize(data);
    }
    report_part(state, text);
}

// What load and read spend on a fresh device before they take a byte: every scheme and window slot
// holds its 800 elements.
void make_device(benchmark::State& state)
{
    for (auto _ : state) {
        orven47 dev;
        benchmark::DoNotOptimize(dev);
    }
}

void validate(benchmark::State& state)
{
    orven47 const& dev = config();
    for (auto _ : state) {
        validator v(dev);
        dev.validate(v);
        benchmark::DoNotOptimize(v.errors());
    }
}

// ---- the in-memory controller

void memory_write(benchmark::State& state)
{
    orven47 const& dev = controller_config();
    memory_protocol controller(dev.raw_mod());
    for (auto _ : state)
        dev.write(controller);
}

void memory_read(benchmark::State& state)
{
    memory_protocol controller(controller_config().raw_mod());
    controller_config().write(controller);
    for (auto _ : state) {
        orven47 back;
        back.read(controller);
        benchmark::DoNotOptimize(back);
    }
}

// ---- a data file, read as the program reads one from a USB stick

void datfile_read(benchmark::State& state)
{
    QTemporaryDir folder;
    std::wstring const dir = folder.path().toStdWString();
    {
        comm::datfile out(dir, 1, controller_config().raw_mod());
        controller_config().write(out);
        out.flush();
    }
    std::wstring const path = comm::datfile::filename(dir, 1);
    for (auto _ : state) {
        comm::datfile in(path);
        orven47 back;
        back.read(in);
        benchmark::DoNotOptimize(back);
    }
}

// ---- the simulator over loopback TCP, and the raw socket baseline



// One request and its answer, by their sizes on the wire.
struct round_trip
{
    std::size_t request;
    std::size_t answer;
};

std::size_t answer_payload(orven_sim::request const& r, std::size_t ident_size)
{
    switch (r.op) {
    case comm::orvbus::OP_IDENTIFY: return ident_size;
    case comm::orvbus::OP_READ: return r.count;
    case comm::orvbus::OP_READ_CLOCK: return 8;
    default: return 0;
    }
}

constexpr std::size_t REQUEST_FRAME = 10 + 2;
constexpr std::size_t ANSWER_FRAME = 6 + 2;

struct sim_exchange
{
    orven_sim sim;
    std::vector<round_trip> trips;
    std::size_t data = 0; // bytes of memory carried either way
    std::size_t wire = 0;

    sim_exchange() { connect_over_tcp(device_with_params(), sim); }

    static orven47& device_with_params()
    {
        static orven47 dev = controller_config();
        return dev;
    }

    // The sizes of what the last exchange sent and got.
    void record()
    {
        trips.clear();
        data = wire = 0;
        std::size_t const ident = sim.ident().size();
        for (orven_sim::request const& r : sim.requests()) {
            round_trip const t{REQUEST_FRAME + r.payload.size(), ANSWER_FRAME + answer_payload(r, ident)};
            trips.push_back(t);
            wire += t.request + t.answer;
            if (r.op == comm::orvbus::OP_READ)
                data += r.count;
            else if (r.op == comm::orvbus::OP_WRITE)
                data += r.payload.size();
        }
        sim.clear_requests();
    }
};

sim_exchange& sim_setup()
{
    static sim_exchange setup;
    return setup;
}

void report_wire(benchmark::State& state, sim_exchange const& s)
{
    state.counters["round_trips"] = static_cast<double>(s.trips.size());
    state.counters["wire_ratio"] = s.data ? static_cast<double>(s.wire) / static_cast<double>(s.data) : 0.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(s.data));
}

// The three exchanges of the program's commands: a write of the configuration, a read of what the
// controller holds into a new device, and a verify, which reads it again to compare with the
// configuration.
enum class exchange_kind { write, read, verify };

// One exchange of the kind through the simulator. With a dialog, the exchange runs as the program's
// commands run it: the progress dialog made and shown for the command, then the protocol with the
// dialog as its hook.
void sim_exchange_once(orven47& dev, exchange_kind kind, bool dialog = false)
{
    std::unique_ptr<progress_dlg> dlg;
    if (dialog)
        dlg = std::make_unique<progress_dlg>(nullptr);
    switch (kind) {
    case exchange_kind::write: {
        auto p = protocol::make(dev, dlg.get());
        dev.write(*p);
        return;
    }
    case exchange_kind::read: {
        orven47 back;
        back.set_params(dev.params());
        auto p = protocol::make(back, dlg.get());
        back.read(*p);
        return;
    }
    case exchange_kind::verify: {
        auto p = protocol::make(dev, dlg.get());
        dev.verify(*p);
        return;
    }
    }
}

void sim_bench(benchmark::State& state, exchange_kind kind, bool dialog = false)
{
    sim_exchange& s = sim_setup();
    orven47& dev = sim_exchange::device_with_params();
    one_cpu const pinned;
    if (kind != exchange_kind::write)
        sim_exchange_once(dev, exchange_kind::write);
    s.sim.clear_requests();
    for (auto _ : state) {
        sim_exchange_once(dev, kind, dialog);
        state.PauseTiming();
        s.record();
        state.ResumeTiming();
    }
    report_wire(state, s);
    state.counters["cpu"] = pinned.cpu();
}

void sim_write(benchmark::State& state)
{
    sim_bench(state, exchange_kind::write);
}

void sim_read(benchmark::State& state)
{
    sim_bench(state, exchange_kind::read);
}

void sim_verify(benchmark::State& state)
{
    sim_bench(state, exchange_kind::verify);
}

void sim_write_dialog(benchmark::State& state)
{
    sim_bench(state, exchange_kind::write, true);
}

void sim_read_dialog(benchmark::State& state)
{
    sim_bench(state, exchange_kind::read, true);
}

void sim_verify_dialog(benchmark::State& state)
{
    sim_bench(state, exchange_kind::verify, true);
}

// The progress dialog alone taking the calls of a write of the configuration, without the wire: its
// phases, each with its caption, and a yield for every request between them.
void dialog_calls(benchmark::State& state)
{
    unsigned const phases = 77;
    unsigned const yields = 24609;
    std::wstring const caption = L"Конфигурация модулей вывода";
    for (auto _ : state) {
        progress_dlg dlg(nullptr);
        process_hook& hook = dlg;
        hook.set_phase_count(phases);
        for (unsigned p = 0; p < phases; ++p) {
            hook.begin_phase(caption);
            for (unsigned y = p * yields / phases; y < (p + 1) * yields / phases; ++y)
                hook.yield();
            hook.end_phase();
        }
    }
}

// The progress dialog made, shown and closed, as every exchange of the program's commands makes one,
// with the one pass over the event loop that the exchange's first call gives it (where the window is
// first laid out and painted): what the dialog costs an exchange besides its calls.
void dialog_open_close(benchmark::State& state)
{
    for (auto _ : state) {
        progress_dlg dlg(nullptr);
        static_cast<process_hook&>(dlg).yield();
    }
}

// Twenty writes and twenty reads of 200 bytes over a pseudo-terminal, with the progress dialog as the
// hook or with none.
void serial_requests_bench(benchmark::State& state, bool dialog)
{
    static orven_sim sim;
    static std::string const tty = sim.start_pty();
    orven47 dev;
    protocol::params params = dev.params();
    params.set_use_tcp(false);
    params.set_portname(std::wstring(tty.begin(), tty.end()));
    params.set_timeout(1000);
    dev.set_params(params);
    std::unique_ptr<progress_dlg> dlg;
    if (dialog)
        dlg = std::make_unique<progress_dlg>(nullptr);
    std::unique_ptr<protocol> channel = protocol::make(dev, dlg.get());
    protocol::bytes block(200);
    channel->read_mem(0x100, block); // opens the port
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            channel->read_mem(0x100, block);
            channel->write_mem(0x100, block);
        }
    }
    sim.clear_requests();
}

void serial_requests(benchmark::State& state)
{
    serial_requests_bench(state, false);
}

void serial_requests_dialog(benchmark::State& state)
{
    serial_requests_bench(state, true);
}

void exact(int fd, void* data, std::size_t size, bool sending)
{
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        ssize_t const n = sending ? ::send(fd, at, size, MSG_NOSIGNAL) : ::recv(fd, at, size, 0);
        if (n <= 0)
            throw std::runtime_error("the loopback socket broke");
        at += n;
        size -= static_cast<std::size_t>(n);
    }
}

// A socket listening on loopback at a port the system chose; addr is where it listens.
int loopback_listener(sockaddr_in& addr)
{
    int const listener = ::socket(AF_INET, SOCK_STREAM, 0);
    addr = sockaddr_in{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listener, 1) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("no loopback socket");
    return listener;
}

// A blocking request/answer pair of loopback sockets: a server thread that takes each request whole
// and answers it with as many bytes as the simulator would have.
class raw_loopback
{
public:
    explicit raw_loopback(std::vector<round_trip> const& trips)
        : m_trips(trips)
    {
        sockaddr_in addr{};
        int const listener = loopback_listener(addr);
        m_client = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(m_client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("no loopback connection");
        m_server = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        int one = 1;
        ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(m_server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }

    ~raw_loopback()
    {
        ::close(m_client);
        ::close(m_server);
    }

    // One exchange: every request sent and its answer taken.
    void run()
    {
        std::thread server([this] {
            std::vector<char> buf(64 * 1024);
            for (round_trip const& t : m_trips) {
                exact(m_server, buf.data(), t.request, false);
                exact(m_server, buf.data(), t.answer, true);
            }
        });
        std::vector<char> buf(64 * 1024);
        for (round_trip const& t : m_trips) {
            exact(m_client, buf.data(), t.request, true);
            exact(m_client, buf.data(), t.answer, false);
        }
        server.join();
    }

private:
    std::vector<round_trip> m_trips;
    int m_client = -1;
    int m_server = -1;
};

// The trips of one exchange of the kind, measured once through the simulator.
std::vector<round_trip> trips_of(exchange_kind kind)
{
    sim_exchange& s = sim_setup();
    orven47& dev = sim_exchange::device_with_params();
    sim_exchange_once(dev, exchange_kind::write);
    s.sim.clear_requests();
    sim_exchange_once(dev, kind);
    s.record();
    return s.trips;
}

// With inflate, each trip's exchange is followed by one inflate of each picture's pixel data, as in
// load_baseline: what any reader that refuses broken pictures must do besides the wire.
void raw_baseline(benchmark::State& state, exchange_kind kind, bool inflate = false)
{
    raw_loopback socket(trips_of(kind));
    std::vector<QByteArray> const& streams = file_pixel_streams();
    one_cpu const pinned;
    for (auto _ : state) {
        socket.run();
        if (inflate)
            benchmark::DoNotOptimize(inflate_all(streams));
    }
    state.counters["cpu"] = pinned.cpu();
}

void sim_write_baseline(benchmark::State& state)
{
    raw_baseline(state, exchange_kind::write);
}

void sim_read_baseline(benchmark::State& state)
{
    raw_baseline(state, exchange_kind::read);
}

void sim_verify_baseline(benchmark::State& state)
{
    raw_baseline(state, exchange_kind::verify);
}

void sim_read_inflate_baseline(benchmark::State& state)
{
    raw_baseline(state, exchange_kind::read, true);
}


// ---- a verify's two ends apart, each against a raw blocking end in place of the other

// One verify through the simulator, frame by frame: each request whole, as the program sent it, and the
// simulator's answer to it, rebuilt from what the simulator logged and holds.
struct verify_frames
{
    std::vector<bytes> requests;
    std::vector<bytes> answers;
};

void put_le(bytes& frame, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        frame.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void put_check_sum(bytes& frame)
{
    put_le(frame, comm::crc16(frame.data(), frame.size()), 2);
}

bytes request_frame(orven_sim::request const& r)
{
    bytes frame{'Q', r.op, r.addr, r.seq};
    put_le(frame, r.address, 4);
    put_le(frame, r.count, 2);
    frame.insert(frame.end(), r.payload.begin(), r.payload.end());
    put_check_sum(frame);
    return frame;
}

bytes answer_frame(orven_sim const& sim, orven_sim::request const& r)
{
    bytes payload;
    if (r.op == comm::orvbus::OP_IDENTIFY)
        payload = sim.ident();
    else if (r.op == comm::orvbus::OP_READ)
        payload = sim.memory(r.address, r.count);
    else
        throw std::runtime_error("a verify asked what the replay does not answer");
    bytes frame{'A', r.op, r.addr, r.seq};
    put_le(frame, static_cast<std::uint32_t>(payload.size()), 2);
    frame.insert(frame.end(), payload.begin(), payload.end());
    put_check_sum(frame);
    return frame;
}

verify_frames const& recorded_verify()
{
    static verify_frames const frames = [] {
        sim_exchange& s = sim_setup();
        orven47& dev = sim_exchange::device_with_params();
        sim_exchange_once(dev, exchange_kind::write);
        s.sim.clear_requests();
        sim_exchange_once(dev, exchange_kind::verify);
        verify_frames f;
        for (orven_sim::request const& r : s.sim.requests()) {
            f.requests.push_back(request_frame(r));
            f.answers.push_back(answer_frame(s.sim, r));
        }
        s.sim.clear_requests();
        return f;
    }();
    return frames;
}

// A raw blocking server on a free loopback port: on each connection it takes the recorded requests
// whole, by their sizes, and gives the recorded answers in turn, then waits for the client to close.
class replay_server
{
public:
    explicit replay_server(verify_frames const& frames)
        : m_frames(frames)
    {
        sockaddr_in addr{};
        m_listener = loopback_listener(addr);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~replay_server()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }

    replay_server(replay_server const&) = delete;
    replay_server& operator=(replay_server const&) = delete;

    std::uint16_t port() const { return m_port; }

private:
    void serve()
    {
        std::vector<char> buf(64 * 1024);
        for (;;) {
            int const client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            try {
                for (std::size_t i = 0; i < m_frames.requests.size(); ++i) {
                    exact(client, buf.data(), m_frames.requests[i].size(), false);
                    exact(client, m_frames.answers[i].data(), m_frames.answers[i].size(), true);
                }
                while (::recv(client, buf.data(), buf.size(), 0) > 0) {
                }
            } catch (std::runtime_error const&) {
                // The client went away early: its own exchange fails and says so.
            }
            ::close(client);
        }
    }

    verify_frames m_frames;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
};

// The program's verify, as sim_verify runs it, against the replay of the simulator's answers: the
// program's end of the exchange beside a raw one.
void sim_verify_replay(benchmark::State& state)
{
    replay_server server(recorded_verify());
    orven47& dev = sim_exchange::device_with_params();
    std::uint16_t const sim_port = comm::orvbus::tcp_port();
    comm::orvbus::set_tcp_port(server.port());
    one_cpu const pinned;
    for (auto _ : state)
        sim_exchange_once(dev, exchange_kind::verify);
    comm::orvbus::set_tcp_port(sim_port);
    state.counters["cpu"] = pinned.cpu();
}

// The verify's requests sent by a raw blocking client, on a connection of its own as the program makes
// one, and the simulator's answers taken whole by their sizes: the simulator's end beside a raw one.
void sim_verify_raw_client(benchmark::State& state)
{
    verify_frames frames = recorded_verify();
    sim_exchange& s = sim_setup();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(s.sim.tcp_port());
    std::vector<char> buf(64 * 1024);
    one_cpu const pinned;
    for (auto _ : state) {
        int const client = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("no connection to the simulator");
        int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        for (std::size_t i = 0; i < frames.requests.size(); ++i) {
            exact(client, frames.requests[i].data(), frames.requests[i].size(), true);
            exact(client, buf.data(), frames.answers[i].size(), false);
        }
        ::close(client);
        state.PauseTiming();
        s.sim.clear_requests();
        state.ResumeTiming();
    }
    state.counters["cpu"] = pinned.cpu();
}
} // namespace

constexpr double WARM_UP = 0.7; // seconds

// The reader looks at the pictures on a second thread: the CPU time of a load is the process's, both
// threads', and so is its baseline's.
BENCHMARK(load)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(load_baseline)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(parse_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(inflate_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(load_tree)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(load_units)->Unit(benchmark::kMillisecond);
BENCHMARK(xml_read)->Unit(benchmark::kMillisecond)->DenseRange(25, 100, 25);
BENCHMARK(xml_write)->Unit(benchmark::kMillisecond)->DenseRange(25, 100, 25);
BENCHMARK(xml_read_attributes)->Unit(benchmark::kMillisecond)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(xml_read_text)->Unit(benchmark::kMillisecond)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(make_device)->Unit(benchmark::kMillisecond);
BENCHMARK(validate)->Unit(benchmark::kMillisecond);
BENCHMARK(datfile_read)->Unit(benchmark::kMillisecond);
BENCHMARK(dialog_calls)->Unit(benchmark::kMillisecond);
BENCHMARK(dialog_open_close)->Unit(benchmark::kMillisecond);
BENCHMARK(serial_requests)->Unit(benchmark::kMillisecond);
BENCHMARK(serial_requests_dialog)->Unit(benchmark::kMillisecond);
// The exchanges run untimed for a while first: a run of the simulator's exchanges times only a few
// iterations, and the first of them set up the connection. The allocator keeps its defaults throughout,
// as the program has them. The simulator's exchanges and their baselines are timed by the wall (Time)
// and give the CPU time of the process beside it, both ends of the wire together (CPU): on a machine
// with more runnable threads than CPUs the wall time holds the turns the others take on the exchange's
// CPU, the CPU time does not.
BENCHMARK(memory_write)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP);
BENCHMARK(memory_read)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP);
BENCHMARK(sim_write)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_write_dialog)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_write_baseline)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_read)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_read_dialog)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_read_baseline)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_read_inflate_baseline)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_verify)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_verify_dialog)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_verify_replay)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_verify_raw_client)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sim_verify_baseline)->Unit(benchmark::kMillisecond)->MinWarmUpTime(WARM_UP)->MeasureProcessCPUTime()->UseRealTime();

// The exchange runs Qt sockets, which want an application object, and the progress dialog a GUI one:
// offscreen unless another platform is asked for.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform warns at every dialog shown that it cannot pass size hints on.
    static QtMessageHandler const qt_default = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, QMessageLogContext const& where, QString const& text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            qt_default(type, where, text);
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
