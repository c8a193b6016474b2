/*
 * Tries two lock files without waiting and keeps those it gets until destruction, when QLockFile
 * releases them. Each is taken on its own, so a second session of the user can hold its local
 * marker while the first holds the global one.
 */
#include "kavro5/instance_markers.hpp"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QtGlobal>

namespace {

std::unique_ptr<QLockFile> take(QString const& path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // A marker left by a crashed instance is taken over at once: QLockFile finds its owner gone.
    if (!lock->tryLock(0)) {
        // LockFailedError only means that another instance holds the marker, which is expected and
        // goes unreported.
        if (lock->error() != QLockFile::LockFailedError)
            qWarning("Instance marker %s not taken (error %d)", qUtf8Printable(path), int(lock->error()));
        return nullptr;
    }
    return lock;
}

} // namespace

instance_markers::instance_markers(QString const& identifier)
{
    QString const dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        qWarning("No runtime folder: the instance markers are left out");
        // Leaves both paths empty and both locks null, so holds_local() and holds_global() give
        // false.
        return;
    }
    QString session = qEnvironmentVariable("XDG_SESSION_ID");
    if (session.isEmpty())
        session = QStringLiteral("local");
    // Identifier "app" in session "3" gives app-3.lock here and app.lock below.
    local_path_ = QDir(dir).filePath(QStringLiteral("%1-%2.lock").arg(identifier, session));
    global_path_ = QDir(dir).filePath(identifier + QStringLiteral(".lock"));
    local_ = take(local_path_);
    global_ = take(global_path_);
}

instance_markers::~instance_markers() = default;

bool instance_markers::holds_local() const
{
    return local_ && local_->isLocked();
}

bool instance_markers::holds_global() const
{
    return global_ && global_->isLocked();
}
