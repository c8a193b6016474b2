#pragma once

#include "uishared/uishared_export.hpp"

#include "common/process_hook.hpp"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class progress_dlg;
}

// The window an exchange with a controller runs in: phase and stage indicators and an Interrupt button.
// The exchange calls it back between its steps (and between the chunks of a block); every progress call
// pumps the event loop, so the window stays alive and the user's Interrupt or Escape is delivered. After
// that, the next progress call throws exception("Прерывание операции"), which unwinds the exchange.
// The host keeps the dialog on its stack for one exchange; once interrupted it stays interrupted.
class UISHARED_EXPORT progress_dlg : public QDialog, public process_hook
{
    Q_OBJECT

public:
    // Shown, modal, at once (no local event loop); only a title bar without buttons.
    explicit progress_dlg(QWidget* parent);
    ~progress_dlg() override;

    // Throws when interrupted; then pumps pending events once. Always answers false.
    bool yield() override;
    void set_title(std::wstring const& title) override;
    void set_phase_count(unsigned count) override;
    void begin_phase(std::wstring const& caption) override;
    void end_phase() override;
    void set_stage_count(unsigned count) override;
    void begin_stage(std::wstring const& caption) override;
    void end_stage() override;
    // An OK / Cancel question (Cancel by default); asked even after an interruption.
    bool confirm(std::wstring const& text, std::wstring const& title) override;

public slots:
    void set_interrupt();

protected:
    // Escape interrupts instead of closing the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void check_interrupt() const;

    std::unique_ptr<Ui::progress_dlg> ui_;
    bool interrupted_ = false;
};
