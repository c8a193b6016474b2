#pragma once

#include "orven47/model/channels/out_algo.hpp"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>
#include <string>
#include <vector>

class channel_list_holder;
class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QStandardItemModel;
class orven47;

namespace Ui {
class out_algo_editor;
}

// The dialog that edits one output algorithm as a table, a row per block in use: the block's operation
// and its two operands, each a signal (or another block) with its set points and its inversion. It works
// on a copy of the caller's algorithm, which the caller takes back by algorithm() after run: "Ок" puts
// the table into it; "  Очистить алгоритм  " clears it at once; "Отмена", Escape and the close button
// give back the algorithm the dialog was opened with.
class out_algo_editor : public QDialog
{
    Q_OBJECT

public:
    // device is not owned and outlives the dialog; name is the output's, for the title.
    out_algo_editor(QWidget* parent, orven47* device, channel_list_holder& channels, out_algo const& algo,
                    std::wstring const& name);
    ~out_algo_editor() override;

    // Runs the dialog modally; false, after saying so, when it could not run.
    bool run();
    // The working copy.
    out_algo const& algorithm() const { return algo; }

    // The operand's signal (channel number + 1) has set points: an analog input that is not read as a
    // discrete one, a calculated channel, an analog external channel.
    bool has_set_points(int code) const;

public slots:
    void clear_all();
    void save_algo();
    void update_items(int idx = 0);
    // The algorithm the dialog was opened with, then closed.
    void reject() override;

private:
    // Set points of a signal, one bit of an operand's mask each.
    static constexpr std::size_t LIMITS = 8;

    struct operand_widgets
    {
        QComboBox* input = nullptr;
        QWidget* limits = nullptr;
        std::array<QCheckBox*, LIMITS> limit_boxes{};
        QCheckBox* inverted = nullptr;
    };
    struct row_widgets
    {
        QComboBox* type = nullptr;
        std::array<operand_widgets, 2> operands;
    };

    void build_channels();
    void build_table();
    operand_widgets make_operand(int row, int column);
    void show_algo();
    out_algo table_to_algo() const;

    orven47* device;
    // The channel list the dialog's pickers show, the device editor's.
    channel_list_holder& channel_holder;
    std::wstring name;
    out_algo algo;
    // What Cancel gives back.
    out_algo const opened;
    std::unique_ptr<Ui::out_algo_editor> ui;
    // The entries every input combo shows; its combo is never shown.
    QComboBox* channels = nullptr;
    QPointer<QAbstractItemModel> model;
    QStandardItemModel* table_model = nullptr;
    std::vector<row_widgets> rows;
};
