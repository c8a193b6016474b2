#pragma once

#include "uishared/uishared_export.hpp"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStatusBar>

#include <string>
#include <unordered_map>

// Writes a field of the status bar: the text, and its detail as tool tip. A null field is skipped: a
// host that registers no such field shows nothing of it.
UISHARED_EXPORT void set_status_text(QLabel* field, QString const& text, QString const& detail = QString());

// The main window's status bar as the editor pages see it: named text fields that a page adds and writes
// without knowing the main window. The program installs one wrapper for the whole process
// (set_status_bar); pages reach it through get_status_bar.
// The fields stand together at the right of the bar and step aside while the bar shows a message (the
// status tip of a menu item or a tool button): the message then has the whole width of the bar.
class UISHARED_EXPORT status_bar : public QObject
{
    Q_OBJECT

public:
    explicit status_bar(QPointer<QStatusBar> bar);
    // Clears the fields and takes them out of the status bar.
    ~status_bar() override;

    // A new label named name at the right of the fields; a name added again now means the new label
    // (the earlier one stays in the bar).
    void add(std::string const& name);
    // The label recorded under name, or null once it has been destroyed; a name never added throws
    // std::out_of_range.
    QLabel* get(std::string const& name) const;
    // The label recorded under name; null when it was never added or has been destroyed.
    QLabel* find(std::string const& name) const;
    // Empties the temporary message and every field; the fields stay.
    void clear();

private:
    QPointer<QStatusBar> bar_;
    // Holds the fields in the bar; null without a bar.
    QPointer<QWidget> fields_box_;
    std::unordered_map<std::string, QPointer<QLabel>> fields_;
};

// Makes a new wrapper around bar the process-wide one; an earlier wrapper is destroyed.
UISHARED_EXPORT void set_status_bar(QPointer<QStatusBar> bar);
// The process-wide wrapper; throws std::logic_error before set_status_bar was called.
UISHARED_EXPORT status_bar& get_status_bar();
// The process-wide wrapper, or null before set_status_bar was called (a host that shows no status bar).
UISHARED_EXPORT status_bar* find_status_bar();
