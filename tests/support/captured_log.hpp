#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The lines the program logs (qDebug, qWarning...) while it lives, kept out of the test output, so that a
// test that provokes a log on purpose checks it and a passing run prints none.
class captured_log
{
public:
    captured_log()
        : m_previous_log(active())
        , m_previous_handler(qInstallMessageHandler(record))
    {
        active() = this;
    }
    captured_log(captured_log const&) = delete;
    captured_log& operator=(captured_log const&) = delete;
    ~captured_log()
    {
        active() = m_previous_log;
        qInstallMessageHandler(m_previous_handler);
    }

    QStringList const& lines() const { return m_lines; }

private:
    static captured_log*& active()
    {
        static captured_log* log = nullptr;
        return log;
    }

    static void record(QtMsgType, QMessageLogContext const&, QString const& text) { active()->m_lines << text; }

    captured_log* m_previous_log;
    QtMessageHandler m_previous_handler;
    QStringList m_lines;
};
