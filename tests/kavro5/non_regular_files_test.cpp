// Paths that name no regular file: a named pipe, a device, a folder. Given at start, opened, dropped or
// chosen from the last files, each is told as Open tells it, and none holds the program: opening a pipe
// waits for a writer, so a read that opened one would never return.

#include "window_fixture.hpp"

#include "kavro5/application.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Frees whatever waits at the open of the pipes once the time is up, by opening them for writing and
// closing them at once (the reader then finds them empty), and notes that it had to: a test that hangs
// fails instead of holding the run.
class pipe_rescue
{
public:
    pipe_rescue(std::vector<QByteArray> pipes, std::chrono::seconds limit)
        : pipes_(std::move(pipes))
        , thread_([this, limit] { watch(limit); })
    {
    }
    pipe_rescue(pipe_rescue const&) = delete;
    pipe_rescue& operator=(pipe_rescue const&) = delete;
    ~pipe_rescue()
    {
        {
            std::lock_guard<std::mutex> const lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    bool had_to_rescue() const { return rescued_; }

private:
    void watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, limit, [this] { return done_; }))
            return;
        // Until the test is over: a reader freed once may open the pipe again.
        while (!done_) {
            for (QByteArray const& p : pipes_) {
                // Without waiting: with no reader at the other end this open fails, and there is none to free.
                int const fd = ::open(p.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    rescued_ = true;
                    ::close(fd);
                }
            }
            wake_.wait_for(lock, 50ms, [this] { return done_; });
        }
    }

    std::vector<QByteArray> pipes_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> rescued_{false};
    std::thread thread_;
};

class non_regular_files_test : public window_fixture
{
protected:
    void SetUp() override
    {
        window_fixture::SetUp();
        pipe = path(QStringLiteral("pipe.kvr5"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        data_pipe = path(QStringLiteral("eepr0001.dat"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(data_pipe).constData(), 0600), 0);
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.kvr5")));
        // A device under a configuration's name, as a dropped file or a last file can be.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.kvr5"))));
    }

    // The text of the one box shown since the last look; the boxes are cleared.
    QString told()
    {
        std::vector<shown_box> const shown = boxes;
        boxes.clear();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? QString() : shown[0].text;
    }

    QString pipe;
    QString data_pipe;
};

} // namespace

TEST_F(non_regular_files_test, a_pipe_a_device_or_a_folder_given_at_start_is_told_as_open_tells_it)
{
    QStringList const given = {pipe, QStringLiteral("/dev/null"), QStringLiteral("/dev/zero"),
                               path(QStringLiteral("zero.kvr5")), path(QStringLiteral("folder.kvr5"))};
    pipe_rescue const rescue({QFile::encodeName(pipe)}, 5s);
    for (QString const& file : given) {
        SCOPED_TRACE(file.toStdString());
        open_window();
        dialog_answers.push_back(file);
        trigger("open");
        QString const by_open = told();
        EXPECT_FALSE(by_open.isEmpty());
        delete window.data();

        // As the program starts with the file named on its command line.
        open_window({"kavro5", file});
        EXPECT_EQ(told(), by_open);
        EXPECT_TRUE(window->isVisible());
        EXPECT_NE(window->current_device(), nullptr);
        EXPECT_TRUE(window->current_file().isEmpty());
        delete window.data();
    }
    EXPECT_FALSE(rescue.had_to_rescue()) << "the program waited at the open of the pipe";
}

// A dropped file is loaded without Open's look at it first.
TEST_F(non_regular_files_test, a_dropped_pipe_or_device_is_refused_without_waiting)
{
    pipe_rescue const rescue({QFile::encodeName(pipe), QFile::encodeName(data_pipe)}, 5s);
    open_window();
    type_text("своя");
    device const* const before = window->current_device();
    struct
    {
        QString file;
        QString text;
    } const cases[] = {
        {pipe, QStringLiteral("Невозможно открыть файл %1: это не файл, а канал или устройство").arg(pipe)},
        {path(QStringLiteral("zero.kvr5")),
         QStringLiteral("Невозможно открыть файл %1: это не файл, а канал или устройство").arg(path(QStringLiteral("zero.kvr5")))},
        {data_pipe,
         QStringLiteral("Не удалось открыть файл данных %1: это не файл, а канал или устройство").arg(data_pipe)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        box_answers = {QMessageBox::No}; // the edit is not saved first
        boxes.clear();
        application::run_guarded([&] {
            drop_files({c.file});
            return true;
        });
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, c.text);
        EXPECT_EQ(window->current_device(), before);
        EXPECT_EQ(text_edit()->text(), QStringLiteral("своя"));
    }
    EXPECT_FALSE(rescue.had_to_rescue()) << "the program waited at the open of a pipe";
}
