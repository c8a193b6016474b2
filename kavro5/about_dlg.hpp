#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;

// The About box: the program's icon, description and version, and the maker with a link to its site.
class about_dlg : public QDialog
{
    Q_OBJECT

public:
    // The address the maker's link points to.
    static QString const SITE_URL;

    explicit about_dlg(QWidget* parent);
    ~about_dlg() override;

public slots:
    void on_open_url(QString const& url);

private:
    void build_form();

    QLabel* icon_ = nullptr;
    QLabel* head_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* maker_ = nullptr;
    QDialogButtonBox* button_box_ = nullptr;
};
