#pragma once

class QTreeWidgetItem;

// The channel trees show what is active in bold: a channel's item while its unit is enabled, a
// module's item while any of its channels is.

// Column 0 of the item in bold or normal weight; nothing for no item.
void set_tree_item_bold(QTreeWidgetItem* item, bool bold);

// Any of the module's channels in use (size(), operator[]) is enabled.
template <class Module>
bool has_enabled_channel(Module const& module)
{
    for (unsigned i = 0; i < module.size(); ++i)
        if (module[i].is_enabled())
            return true;
    return false;
}
