#pragma once

#include "common/validator.hpp"

#include <QDialog>

#include <memory>

namespace Ui {
class validator_dlg;
}

// The findings of a validation, one row each, leading back to the editor: Go (or a double click)
// ends with GO_TO and the chosen row's record, Go on with GO_ON (offered only when the caller allows
// it and there is no error), Close, Escape and the close button with CLOSED. The window keeps its
// place and size between runs; the first time it opens wide enough for a typical finding to read
// whole. The validator must outlive the dialog.
class validator_dlg : public QDialog
{
    Q_OBJECT

public:
    enum result_code { CLOSED = 0, GO_TO = 1, GO_ON = 2 };

    validator_dlg(validator const& v, bool allow_go_on);
    ~validator_dlg() override;

    // The record of the list's current row; meaningful after GO_TO.
    validator::record const& current_record() const;

public slots:
    void on_select();
    void on_go_on();
    void on_close();
    void reject() override;

private:
    void save_geometry();
    // The size at which the typical finding reads whole, within the screen.
    void fit_typical_finding();

    std::unique_ptr<Ui::validator_dlg> ui_;
    validator const& validator_;
};
