/*
 * Moves bytes through a serial port with blocking, time-limited calls and reports failures as
 * exceptions. open creates and configures the port object and close destroys it, so a failed open
 * leaves none behind. send and receive need an open port and throw broken without one; they do not
 * close the port when they fail. While send waits, it gives the hook a turn between short slices.
 */
#include "common/serial_link.hpp"

#include "common/process_hook.hpp"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>
#include <cwctype>

namespace comm {

namespace {

// Longest single wait between two calls of the hook.
constexpr int SLICE_MS = 25;

std::wstring reason(QSerialPort const& port)
{
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError: return L"порт не найден";
    case QSerialPort::PermissionError: return L"нет доступа к порту или он занят другой программой";
    case QSerialPort::OpenError: return L"порт уже открыт";
    case QSerialPort::ResourceError: return L"порт стал недоступен";
    case QSerialPort::UnsupportedOperationError: return L"порт не поддерживает заданные параметры";
    default: return port.errorString().toStdWString();
    }
}

bool is_digit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

} // namespace

bool natural_less(std::wstring const& a, std::wstring const& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && is_digit(a[ei]))
                ++ei;
            while (ej < b.size() && is_digit(b[ej]))
                ++ej;
            // Compare the numbers without converting them: skip leading zeros, then the longer run is
            // the larger number, then digit by digit.
            std::size_t si = i;
            std::size_t sj = j;
            // Stops before the last digit, so that "0" or "00" still leaves one digit to compare.
            while (si + 1 < ei && a[si] == L'0')
                ++si;
            while (sj + 1 < ej && b[sj] == L'0')
                ++sj;
            // For "ttyS2" and "ttyS10" the runs are 1 and 2 digits long, so 2 comes first. No
            // conversion means that no run is too long to compare.
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            for (; si < ei; ++si, ++sj)
                if (a[si] != b[sj])
                    return a[si] < b[sj];
            // The numbers are equal and only their leading zeros differ. Without this step
            // different names could rank as equal, and identical ones might then not end up side
            // by side for names().
            if (ei - i != ej - j)
                return ei - i < ej - j; // "01" after "1"
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One text is the start of the other, and the shorter comes first; equal texts give false, as
    // std::sort requires.
    return a.size() - i < b.size() - j;
}

std::vector<std::wstring> serial_link::names()
{
    std::vector<std::wstring> list;
    for (QSerialPortInfo const& info : QSerialPortInfo::availablePorts())
        list.push_back(info.portName().toStdWString());
    std::sort(list.begin(), list.end(), natural_less);
    // Removes neighbours only, so it depends on the sort before it.
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

serial_link::serial_link(std::wstring const& portname, tagged_enum<protocol_baud_definition> baud,
                         tagged_enum<protocol_parity_definition> parity,
                         tagged_enum<protocol_stopbits_definition> stopbits)
    : m_portname(portname)
    , m_baud(baud)
    , m_parity(parity)
    , m_stopbits(stopbits)
{
}

serial_link::~serial_link()
{
    close();
}

void serial_link::open(process_hook*, unsigned)
{
    if (is_open())
        return;
    // A port object that exists but is no longer open is dropped before a new one is made.
    close();
    if (m_portname.empty())
        throw exception(L"Не выбран COM-порт для связи с контроллером");

    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(QString::fromStdWString(m_portname));
    if (!m_port->open(QIODevice::ReadWrite)) {
        // Read before the reset, which destroys the object that holds the error.
        std::wstring const why = reason(*m_port);
        m_port.reset();
        throw exception(L"Не удалось открыть порт " + m_portname + L": " + why);
    }
    QSerialPort::Parity parity = QSerialPort::NoParity;
    if (m_parity == protocol_parity_definition::even)
        parity = QSerialPort::EvenParity;
    else if (m_parity == protocol_parity_definition::odd)
        parity = QSerialPort::OddParity;
    // The chain stops at the first setting refused, so the error read below belongs to that one.
    bool const ok = m_port->setBaudRate(static_cast<qint32>(protocol_baud_definition::rate(m_baud.value())))
        && m_port->setDataBits(QSerialPort::Data8) && m_port->setParity(parity)
        && m_port->setStopBits(m_stopbits == protocol_stopbits_definition::two ? QSerialPort::TwoStop
                                                                               : QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        std::wstring const why = reason(*m_port);
        close();
        throw exception(L"Не удалось настроить порт " + m_portname + L": " + why);
    }
    // Bytes that gathered before the settings were in place are thrown away, so they cannot be
    // taken for an answer.
    m_port->clear();
}

bool serial_link::is_open() const
{
    return m_port && m_port->isOpen();
}

// Does nothing when there is no port object, so open and the destructor can call it in any state.
void serial_link::close()
{
    if (m_port) {
        if (m_port->isOpen())
            m_port->close();
        m_port.reset();
    }
}

void serial_link::send(std::vector<unsigned char> const& data, process_hook* hook, unsigned timeout_ms)
{
    if (!is_open())
        throw broken(L"порт закрыт");
    // This only queues the bytes in Qt's buffer; the loop below waits until they have been handed
    // on.
    if (m_port->write(reinterpret_cast<char const*>(data.data()), static_cast<qint64>(data.size()))
        != static_cast<qint64>(data.size()))
        throw broken(reason(*m_port));
    QElapsedTimer clock;
    clock.start();
    while (m_port->bytesToWrite() > 0) {
        if (hook) {
            // The hook's pass over the event loop may have handed everything to the system already;
            // waiting for more to be written would then sit out the whole slice.
            hook->yield();
            if (m_port->bytesToWrite() == 0)
                break;
        }
        // The limit covers the whole loop, time spent in the hook included. With a limit of 100 ms
        // and 90 elapsed, the next wait is 10 ms, not a full slice.
        qint64 const left = static_cast<qint64>(timeout_ms) - clock.elapsed();
        if (left <= 0)
            throw broken(L"время ожидания передачи истекло");
        m_port->waitForBytesWritten(static_cast<int>(std::min<qint64>(left, SLICE_MS)));
        // An expired slice also sets an error, which is normal here; only the loss of the port
        // ends the sending early.
        if (m_port->error() == QSerialPort::ResourceError)
            throw broken(reason(*m_port));
    }
}

std::size_t serial_link::receive(unsigned char* into, std::size_t room, int wait_ms)
{
    if (!is_open())
        throw broken(L"порт закрыт");
    // Data already buffered is returned without waiting.
    if (m_port->bytesAvailable() == 0)
        m_port->waitForReadyRead(wait_ms);
    if (m_port->error() == QSerialPort::ResourceError)
        throw broken(reason(*m_port));
    // Forgets the timeout an expired wait leaves behind. It must follow the check above, or a lost
    // port would go unnoticed.
    m_port->clearError();
    // What is beyond room stays in the port's buffer for the next call.
    qint64 const n = m_port->read(reinterpret_cast<char*>(into), static_cast<qint64>(room));
    // Silence and a failed read both give 0, so a caller cannot tell them apart by the result.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Drops what Qt has buffered and what the driver still holds, so a late answer is not read as the
// next one. A closed link is left as it is, without an exception.
void serial_link::discard_input()
{
    if (is_open()) {
        m_port->readAll();
        m_port->clear(QSerialPort::Input);
    }
}

std::wstring serial_link::name() const
{
    return m_portname;
}

} // namespace comm
