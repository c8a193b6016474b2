#pragma once

#include <QComboBox>

// The in-place editor of a channel: the channels offered, each with its global number in Qt::UserRole.
class channel_editor : public QComboBox
{
    Q_OBJECT

public:
    explicit channel_editor(QWidget* parent);

public slots:
    void on_changed(int index);

signals:
    void valueChanged();
};
