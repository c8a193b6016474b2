#include "uishared/status_bar.hpp"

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

status_bar::status_bar(QPointer<QStatusBar> bar)
    : bar_(std::move(bar))
{
}

status_bar::~status_bar()
{
    clear();
    if (bar_) {
        for (QWidget* child : bar_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            bar_->removeWidget(child);
    }
}

void status_bar::add(std::string const& name)
{
    auto* label = new QLabel();
    label->setObjectName(QString::fromStdString(name));
    label->setStyleSheet(QStringLiteral("border-left: 1px solid charcoal; padding-left: 1px;"));
    if (bar_)
        bar_->addPermanentWidget(label, 0);
    else // no bar to own it: the label lives as long as the wrapper
        connect(this, &QObject::destroyed, label, [label] { delete label; });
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
            field.second->clear();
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
