#pragma once

#include "page_log.hpp"
#include "test_page_form.hpp"
#include "test_unit.hpp"

#include "common/exception.hpp"
#include "uishared/message_box.hpp"

#include <QLineEdit>

#include <memory>
#include <string>

// What the list and the tree test pages share over their test units, whichever base (Base) they stand on:
// the form around the item widget, an item per unit (id = index), the edit panel holding the unit's value,
// and the log of the ids the item operations get. A page adds how it builds and captions its items.
template <class Base>
class units_page : public Base
{
public:
    // Builds the form around items and hands it to the base.
    template <class Items>
    units_page(test_units& units_, page_log& log_, Items* items)
        : Base(nullptr)
        , units(units_)
        , log(log_)
    {
        test_page_form const form(this, items);
        edit = form.edit;
        this->init(form.view, form.splitter, items);
    }

    QLineEdit* edit = nullptr;
    // apply_item fails (and shows an error) while this is set.
    bool fail_apply = false;

    QObject* aux_object() override { return nullptr; }
    // The panel against the unit of the current item, as the device's pages compare.
    bool is_modified() override
    {
        int const id = this->current_id();
        return is_valid(id) && edit->text().toInt() != units[static_cast<std::size_t>(id)].value;
    }
    std::unique_ptr<unit> copy() override { return nullptr; }
    bool can_paste(unit const*) override { return false; }
    bool paste(unit const*) override { return false; }

    bool is_active(int id) const override
    {
        return is_valid(id) && units[static_cast<std::size_t>(id)].enabled;
    }

    bool is_valid(int id) const override { return id >= 0 && static_cast<std::size_t>(id) < units.size(); }

    bool apply_item(int id) override
    {
        log.push_back("apply_item " + std::to_string(id));
        try {
            if (fail_apply)
                throw exception(L"Значение не записано");
            units.at(static_cast<std::size_t>(id)).value = edit->text().toInt();
            return true;
        } catch (std::exception const& e) {
            show_error(this, e, static_cast<unsigned>(-1), QMessageBox::Critical);
            return false;
        }
    }

    bool load_item(int id) override
    {
        log.push_back("load_item " + std::to_string(id));
        edit->setText(QString::number(units.at(static_cast<std::size_t>(id)).value));
        return true;
    }

    int find(validator::record const& record) override { return index_of(units, record.source()); }
    QWidget* widget_for(validator::record const& record) override { return record.cause() == 1 ? edit : nullptr; }

protected:
    test_units& units;
    page_log& log;
};
