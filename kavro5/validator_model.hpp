#pragma once

#include <QAbstractTableModel>

class validator;

// The findings of a validation as a table: the record's type (1 error, 0 warning), the caption of the
// unit it is about and its text. The validator is not owned and must outlive the model.
class validator_model : public QAbstractTableModel
{
    Q_OBJECT

public:
    validator_model(validator const& v, QObject* parent);

    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    validator const& validator_;
};
