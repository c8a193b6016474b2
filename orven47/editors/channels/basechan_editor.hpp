#pragma once

#include <QObject>

#include <string>

class MultiLineEdit;
class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class input;
class orven47;

// Binds the fields every channel has to the widgets of a channel form: caption, active flag, name,
// unit of measure, the two delays and the archive, alarm and self-disconnection flags. The input form
// and the calculated-channel form each own one and give it their widgets once (init).
class basechan_editor : public QObject
{
    Q_OBJECT

public:
    basechan_editor(orven47& device, QObject* parent);
    ~basechan_editor() override;

    // self may be null: a form without the self-disconnection flag.
    void init(QLabel* caption, QGroupBox* enabled, MultiLineEdit* pos, QComboBox* meas, QDoubleSpinBox* del_on,
              QDoubleSpinBox* del_off, QAbstractButton* arch, QAbstractButton* alarm, QAbstractButton* self);

    // Shows in; null forgets the channel shown and leaves the widgets as they are.
    void load(input const* in);
    // Writes the widgets into in (nothing when it is null). A device input at the shown channel lends
    // in its numbers, so that an object the form builds replaces it in the same place. The name
    // field pads its lines with blanks; the name is taken without the trailing ones, and a name left
    // as it was shown stays exactly as stored, so storing an untouched channel changes nothing.
    void save(input* in) const;

    // The shown channel's global number, -1 when none is shown.
    int channel_number() const { return chan; }
    // The name field, null before init.
    MultiLineEdit* name_field() const { return pos; }

public slots:
    void checkbox_toggled(bool);
    void meas_changed(int);

private:
    orven47& device;
    int chan = -1;
    // The name as load found it.
    std::wstring shown_posit;
    QLabel* caption = nullptr;
    QGroupBox* enabled = nullptr;
    MultiLineEdit* pos = nullptr;
    QComboBox* meas = nullptr;
    QDoubleSpinBox* del_on = nullptr;
    QDoubleSpinBox* del_off = nullptr;
    QAbstractButton* arch = nullptr;
    QAbstractButton* alarm = nullptr;
    QAbstractButton* self = nullptr;
};
