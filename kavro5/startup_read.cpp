#include "kavro5/startup_read.hpp"

#include "common/regular_file.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include <QByteArray>
#include <QFile>
#include <QThread>

#include <clocale>
#include <system_error>
#include <thread>
#include <utility>

struct startup_read::state
{
    QByteArray path; // as the command line gave it
    std::thread worker;
    std::unique_ptr<s11n::storage> tree; // set by the worker when the read succeeded
    bool taken = false;
    std::thread disposer;
};

namespace {

startup_read* current = nullptr;

// The file's tree, or null when it cannot be opened, is no regular file (a pipe would be drained for
// the window's own read, or wait for a writer at its open) or fails to read: the window then reads it
// itself and tells why.
std::unique_ptr<s11n::storage> read_tree(QByteArray const& path)
{
    try {
        QFile file(QFile::decodeName(path));
        if (open_regular_file(file) != regular_open::opened)
            return nullptr;
        auto tree = std::make_unique<s11n::storage>();
        s11n::xml::read(file, *tree);
        return tree;
    } catch (...) {
        return nullptr;
    }
}

} // namespace

startup_read::startup_read(int argc, char** argv)
{
    if (argc != 2 || !argv[1] || !*argv[1] || current)
        return;
    // Qt takes the thread that first asks for its thread data as the main thread: that must be this
    // one, not the worker. The application object sets the user's locale as it is made; set here
    // first, it is not changed under the worker's feet.
    QThread::currentThread();
    std::setlocale(LC_ALL, "");
    state_ = std::make_unique<state>();
    state_->path = QByteArray(argv[1]);
    state* const s = state_.get();
    try {
        s->worker = std::thread([s] { s->tree = read_tree(s->path); });
    } catch (std::system_error const&) {
        // No thread to be had: the window reads the file itself.
        state_.reset();
        return;
    }
    current = this;
}

startup_read::~startup_read()
{
    if (current == this)
        current = nullptr;
    if (!state_)
        return;
    if (state_->worker.joinable())
        state_->worker.join();
    if (state_->disposer.joinable())
        state_->disposer.join();
}

std::unique_ptr<s11n::storage> startup_read::take(QString const& path)
{
    if (!current || current->state_->taken)
        return nullptr;
    state& s = *current->state_;
    s.taken = true;
    if (s.worker.joinable())
        s.worker.join();
    // The window's path is the command line's text decoded; encoded again it must give the same bytes.
    if (QFile::encodeName(path) != s.path)
        return nullptr;
    return std::move(s.tree);
}

void startup_read::discard(std::unique_ptr<s11n::storage> tree)
{
    if (!tree)
        return;
    if (!current || current->state_->disposer.joinable())
        return; // freed here, at once
    s11n::storage* const raw = tree.get();
    try {
        current->state_->disposer = std::thread([raw] { delete raw; });
        (void)tree.release();
    } catch (std::system_error const&) {
        // No thread to be had: freed here, at once.
    }
}
