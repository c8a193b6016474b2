#pragma once

#include <QObject>

// Watches the line edit of its parent ComboTree: Space asks for completion, Return commits the typed text,
// a paste looks the pasted text up, and leaving the edit picks up a channel designation typed at its start.
class compl_filter : public QObject
{
    Q_OBJECT

public:
    explicit compl_filter(QObject* parent = nullptr);
    ~compl_filter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
};
