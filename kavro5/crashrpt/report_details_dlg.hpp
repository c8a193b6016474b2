#pragma once

#include "kavro5/crashrpt/report_data.hpp"

#include <QDialog>
#include <QModelIndex>

#include <memory>

class QStandardItemModel;

namespace Ui {
class report_details_dlg;
}

namespace crashrpt {

// What the report holds: one row per file (path, description, size) and, for the clicked one, its
// content, as text when it looks like text and as a hex view otherwise.
class report_details_dlg : public QDialog
{
    Q_OBJECT

public:
    report_details_dlg(report_data const& data, QWidget* parent);
    ~report_details_dlg() override;

private slots:
    void on_clicked(QModelIndex const& index);

private:
    report_data const& data_;
    std::unique_ptr<Ui::report_details_dlg> ui_;
    QStandardItemModel* model_;
};

} // namespace crashrpt
