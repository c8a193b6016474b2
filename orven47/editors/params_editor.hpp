#pragma once

#include "orven47/model/board_change.hpp"
#include "orven47/model/modif.hpp"

#include "uishared/editor.hpp"

#include <QWidget>

#include <array>
#include <memory>
#include <string>

class QComboBox;
class orven47;

namespace Ui {
class params_editor;
}

// The page "Модификация": the boards of the five internal and five external slots and the software
// version of the device's modification, the model designation they make, the order check of the
// internal boards, and reading the modification from a connected controller. The combo boxes are the
// page's state; the device's modification changes only on apply and on a successful read.
//
// A board chosen, pasted or read that would drop channels set or referenced (board_loss) is taken
// only when the user says so to a question naming them and what refers to them ("Нет", the default,
// leaves the boards shown as they were); a paste's question is asked with every other paste question.
// Nothing is asked while the page shows the device's boards.
class params_editor : public QWidget, public editor
{
    Q_OBJECT

public:
    params_editor(orven47& dev, QWidget* parent);
    ~params_editor() override;

    QObject* aux_object() override;
    bool is_modified() override;
    void update() override;
    void apply() override;
    bool has_content() const override;
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    // A paste replaces the boards shown: what that loses of the channels set or used.
    std::wstring paste_replaces(unit const& u) override;
    bool paste(unit const* u) override;
    bool navigate(validator::record const& record) override;

    // The modification the combos show: sign, type and software version of the device's, the
    // modification letter of the version entry, the ten board codes.
    modif get_modif() const;
    // Shows m in the combos; the external slots are enabled only while the bus is not MODBUS.
    void load_modif(modif const& m);
    // The model designation of m ("ОРВЕН-4.7-" and the keys of the five internal boards).
    void show_modif(modif const& m);
    // What a change of boards loses of what loss holds, a sentence a line: the channels by number and
    // name, then the units that refer to channels which will be gone, a long list cut short; empty for
    // an empty loss.
    static std::wstring loss_text(orven47 const& dev, board_loss const& loss);
    // The question before a change of boards that loses what loss holds (not empty): loss_text, then
    // "Сменить модули?".
    static std::wstring loss_question(orven47 const& dev, board_loss const& loss);
    // Reads the controller's modification and adopts it; a failure is shown and changes nothing.
    void read_from_device();

    // "ОРВЕН-4.7-55555" for the default modification.
    static std::wstring designation(modif const& m);

signals:
    // A change reached the device at once, not on apply.
    void config_changed();

public slots:
    void int_changed(int index);
    void ext_changed(int index);
    void check_modules_order();

private:
    // Asks before the boards of after take the place of those shown, when that loses more than the
    // boards shown lose already; true when nothing is lost or the user agrees.
    bool confirm_boards(modif const& after);
    // Asks before a loss of the device's own; true when the loss is empty or the user agrees.
    bool confirm_loss(board_loss const& loss);
    // Takes the boards chosen in the combos when the user agrees, else shows the boards as before;
    // true when taken.
    bool take_chosen_boards();
    // Selects the ten boards of m in the combos; nothing is asked.
    void show_boards(modif const& m);

    std::array<QComboBox*, modif::INT_INP_MODULE_CNT> int_combos() const;
    std::array<QComboBox*, modif::EXT_INP_MODULE_CNT> ext_combos() const;

    std::unique_ptr<Ui::params_editor> ui;
    orven47& device;
    // The boards the combos showed after the last load or the last change taken: what a change is
    // measured against and what "Нет" puts back.
    modif shown;
};
