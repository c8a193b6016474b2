#pragma once

#include <QDoubleSpinBox>
#include <QPointer>
#include <QString>
#include <QValidator>

// Stands on a double spin box's line edit in place of the spin box's own check: the number between the
// prefix and the suffix gets the spin box's decimal point first, then the spin box's check decides.
class both_points : public QValidator
{
public:
    both_points(QDoubleSpinBox* spin, QValidator const* own, QObject* parent);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    QPointer<QDoubleSpinBox> spin_;
    QPointer<QValidator const> own_;
};
