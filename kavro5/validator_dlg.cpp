#include "kavro5/validator_dlg.hpp"

#include "ui_validator_dlg.h"

#include "kavro5/validator_delegate.hpp"
#include "kavro5/validator_model.hpp"

#include "uishared/geometry.hpp"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// The window's place lives apart from the program's other settings, under an organisation of its own.
QSettings dialog_settings()
{
    return QSettings(QStringLiteral("kavro5"));
}

QString const GROUP = QStringLiteral("validator_dlg");

// The main window's smallest size.
constexpr int MAIN_WINDOW_WIDTH = 960;
constexpr int MAIN_WINDOW_HEIGHT = 720;

// The narrowest source and description columns at which half of the findings read whole, both their
// source and their description (the typical finding): tried with the source column at every twentieth
// of the sources' widths, so that long sources of a few findings do not cost the others their room.
std::pair<int, int> typical_columns(std::vector<std::pair<int, int>> const& widths)
{
    std::size_t const half = (widths.size() + 1) / 2;
    std::vector<int> sources;
    for (auto const& w : widths)
        sources.push_back(w.first);
    std::sort(sources.begin(), sources.end());
    std::pair<int, int> best{sources.back(), 0};
    int best_row = INT_MAX;
    std::vector<int> descriptions;
    for (int step = 1; step <= 20; ++step) {
        int const source = sources[(sources.size() - 1) * static_cast<std::size_t>(step) / 20];
        descriptions.clear();
        for (auto const& w : widths)
            if (w.first <= source)
                descriptions.push_back(w.second);
        if (descriptions.size() < half)
            continue;
        auto const nth = descriptions.begin() + static_cast<std::ptrdiff_t>(half - 1);
        std::nth_element(descriptions.begin(), nth, descriptions.end());
        if (source + *nth < best_row) {
            best_row = source + *nth;
            best = {source, *nth};
        }
    }
    return best;
}

} // namespace

validator_dlg::validator_dlg(validator const& v, bool allow_go_on)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
    , ui_(new Ui::validator_dlg)
    , validator_(v)
{
    ui_->setupUi(this);

    connect(ui_->close, &QPushButton::clicked, this, &validator_dlg::on_close);
    connect(ui_->treeView, &QTreeView::doubleClicked, this, &validator_dlg::on_select);
    connect(ui_->go, &QPushButton::clicked, this, &validator_dlg::on_select);
    connect(ui_->go_on, &QPushButton::clicked, this, &validator_dlg::on_go_on);
    // Enter on a record goes to it: the list passes the key on to the dialog, which presses this
    // button. Without it the dialog would pick the first button after the list, "Go on", hidden or not.
    ui_->go->setDefault(true);

    auto* model = new validator_model(v, this);
    ui_->treeView->setModel(model);
    ui_->treeView->setItemDelegateForColumn(0, new validator_delegate(this));
    ui_->treeView->resizeColumnToContents(0);

    // Warnings alone may be passed over where the caller allows it; errors never.
    bool const no_error = v.errors() == 0;
    ui_->go_on->setEnabled(no_error);
    ui_->go_on->setVisible(allow_go_on && no_error);

    QSettings s = dialog_settings();
    s.beginGroup(GROUP);
    if (has_geometry(s))
        setGeometry(load_geometry_settings(s));
    else
        fit_typical_finding();

    if (model->rowCount() > 0) {
        ui_->treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
        ui_->treeView->selectionModel()->setCurrentIndex(
            model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

validator_dlg::~validator_dlg() = default;

void validator_dlg::fit_typical_finding()
{
    // The fonts and margins the style sheet gives.
    ensurePolished();
    QTreeView& view = *ui_->treeView;
    QAbstractItemModel const& model = *view.model();
    QFontMetrics const fm = view.fontMetrics();
    QStyle const* style = view.style();
    // A cell's text stands inside the focus frame's margin and one pixel more on each side.
    int const cell_margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    // The list's frame and its vertical scroll bar, and the dialog's margins around the list.
    QMargins const around = layout()->contentsMargins();
    int const chrome = 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width() + around.left() + around.right();

    // Within the screen; the program's windows are made for screens from its main window's smallest
    // size on.
    QScreen const* screen = QGuiApplication::primaryScreen();
    QSize const room = (screen ? screen->availableGeometry().size() : QSize(MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT))
                           .expandedTo(QSize(MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT));
    std::vector<std::pair<int, int>> widths;
    for (int row = 0; row < model.rowCount(); ++row)
        widths.emplace_back(fm.horizontalAdvance(model.index(row, 1).data().toString()) + cell_margins,
                            fm.horizontalAdvance(model.index(row, 2).data().toString()) + cell_margins);
    if (widths.empty())
        return;
    auto const [source, description] = typical_columns(widths);
    int const wanted = view.columnWidth(0) + std::max(source, view.header()->sectionSizeHint(1)) + description + chrome;
    // Never smaller than the form's own size.
    resize(std::min(std::max(width(), wanted), room.width()), std::min(std::max(height(), 400), room.height()));
    view.setColumnWidth(1, std::max(source, view.header()->sectionSizeHint(1)));
}

validator::record const& validator_dlg::current_record() const
{
    return validator_[static_cast<std::size_t>(ui_->treeView->currentIndex().row())];
}

void validator_dlg::save_geometry()
{
    QSettings s = dialog_settings();
    s.beginGroup(GROUP);
    save_geometry_settings(s, geometry());
}

void validator_dlg::on_select()
{
    save_geometry();
    done(ui_->treeView->currentIndex().isValid() ? GO_TO : CLOSED);
}

void validator_dlg::on_go_on()
{
    save_geometry();
    done(GO_ON);
}

void validator_dlg::on_close()
{
    reject();
}

void validator_dlg::reject()
{
    save_geometry();
    done(CLOSED);
}
