#include "uishared/status_bar.hpp"

#include "uishared/status_field.hpp"
#include "uishared/widget_values.hpp"

#include <QHBoxLayout>

#include <memory>
#include <stdexcept>
#include <utility>

namespace {

std::unique_ptr<status_bar>& current_wrapper()
{
    static std::unique_ptr<status_bar> wrapper;
    return wrapper;
}

} // namespace

void set_status_text(QLabel* field, QString const& text, QString const& detail)
{
    if (auto* f = dynamic_cast<status_field*>(field)) {
        f->set_text(text, detail);
    } else if (field) {
        field->setText(text);
        field->setToolTip(plain_tooltip(detail));
    }
}

status_bar::status_bar(QPointer<QStatusBar> bar)
    : bar_(std::move(bar))
{
    if (!bar_)
        return;
    // The bar sets its height by its font as a widget is put into it, and keeps it until it is laid out
    // again: before its style it would take the application's larger font, and the window would show
    // its first frame with the bar four pixels too high and lay itself out again once shown.
    bar_->ensurePolished();
    // One widget in the bar for all the fields: the bar gives a message the room left of its first
    // shown permanent widget, and hiding this one leaves a status tip the whole bar while the fields
    // keep whether each is shown.
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("status_fields"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    bar_->addPermanentWidget(box, 0);
    fields_box_ = box;
    connect(bar_.data(), &QStatusBar::messageChanged, box, [box](QString const& message) {
        box->setVisible(message.isEmpty());
    });
}

status_bar::~status_bar()
{
    clear();
    // The box stays in the bar, hidden, and a later message must not bring it back; a wrapper made for
    // the same bar since then keeps its own.
    if (bar_ && fields_box_) {
        disconnect(bar_.data(), nullptr, fields_box_.data(), nullptr);
        bar_->removeWidget(fields_box_.data());
    }
}

void status_bar::add(std::string const& name)
{
    auto* label = new status_field();
    label->setObjectName(QString::fromStdString(name));
    label->setStyleSheet(QStringLiteral("border-left: 1px solid charcoal; padding-left: 1px;"));
    if (fields_box_) {
        fields_box_->layout()->addWidget(label);
        // Shown with the bar at once, not only once the layout's queued show comes round.
        label->show();
    } else {
        // No bar to own it: the label lives as long as the wrapper.
        connect(this, &QObject::destroyed, label, [label] { delete label; });
    }
    fields_[name] = label;
}

QLabel* status_bar::get(std::string const& name) const
{
    auto const it = fields_.find(name);
    if (it == fields_.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return it->second.data();
}

QLabel* status_bar::find(std::string const& name) const
{
    auto const it = fields_.find(name);
    return it == fields_.end() ? nullptr : it->second.data();
}

void status_bar::clear()
{
    if (bar_)
        bar_->clearMessage();
    for (auto& field : fields_) {
        if (field.second)
            set_status_text(field.second.data(), QString());
    }
}

void set_status_bar(QPointer<QStatusBar> bar)
{
    auto wrapper = std::make_unique<status_bar>(std::move(bar));
    current_wrapper().swap(wrapper);
}

status_bar& get_status_bar()
{
    if (!current_wrapper())
        throw std::logic_error("the status bar is not installed yet");
    return *current_wrapper();
}

status_bar* find_status_bar()
{
    return current_wrapper().get();
}
