#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

// The in-place editor of a file path: the path (shown only, without frame, taking no focus), a clear
// button shown while there is a path, and a browse button, which takes the editor's focus.
class filepath : public QWidget
{
    Q_OBJECT

public:
    explicit filepath(QWidget* parent);

    QString path_text() const;
    void set_path_text(QString const& text);

public slots:
    // Asks for a picture file.
    virtual void button_clicked();
    void on_clear();

signals:
    void valueChanged();

protected:
    QLineEdit* edit_;
    QToolButton* clear_;
};
