#include "kavro5/latin_menu_keys.hpp"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>

#include <utility>

namespace {

// The Latin key on the place of each capital letter of the ЙЦУКЕН layout.
constexpr std::pair<char16_t, int> LATIN_KEYS[] = {
    {u'Й', Qt::Key_Q},           {u'Ц', Qt::Key_W},          {u'У', Qt::Key_E},     {u'К', Qt::Key_R},
    {u'Е', Qt::Key_T},           {u'Н', Qt::Key_Y},          {u'Г', Qt::Key_U},     {u'Ш', Qt::Key_I},
    {u'Щ', Qt::Key_O},           {u'З', Qt::Key_P},          {u'Х', Qt::Key_BracketLeft},
    {u'Ъ', Qt::Key_BracketRight}, {u'Ф', Qt::Key_A},         {u'Ы', Qt::Key_S},     {u'В', Qt::Key_D},
    {u'А', Qt::Key_F},           {u'П', Qt::Key_G},          {u'Р', Qt::Key_H},     {u'О', Qt::Key_J},
    {u'Л', Qt::Key_K},           {u'Д', Qt::Key_L},          {u'Ж', Qt::Key_Semicolon},
    {u'Э', Qt::Key_Apostrophe},  {u'Я', Qt::Key_Z},          {u'Ч', Qt::Key_X},     {u'С', Qt::Key_C},
    {u'М', Qt::Key_V},           {u'И', Qt::Key_B},          {u'Т', Qt::Key_N},     {u'Ь', Qt::Key_M},
    {u'Б', Qt::Key_Comma},       {u'Ю', Qt::Key_Period},     {u'Ё', Qt::Key_QuoteLeft},
};

// The Latin key of the mnemonic's place; 0 when the mnemonic is no Cyrillic letter.
int latin_key(QString const& text)
{
    QKeySequence const mnemonic = QKeySequence::mnemonic(text);
    if (mnemonic.isEmpty())
        return 0;
    int const letter = mnemonic[0] & ~Qt::KeyboardModifierMask;
    for (auto const& [cyrillic, latin] : LATIN_KEYS)
        if (letter == int(QChar(cyrillic).toUpper().unicode()))
            return latin;
    return 0;
}

} // namespace

void add_latin_menu_keys(QMenuBar* bar)
{
    for (QAction* menu : bar->actions()) {
        int const key = latin_key(menu->text());
        if (!key)
            continue;
        auto* shortcut = new QShortcut(QKeySequence(int(Qt::ALT) | key), bar->window());
        auto const open = [bar, menu] {
            if (menu->isVisible() && menu->isEnabled())
                bar->setActiveAction(menu);
        };
        QObject::connect(shortcut, &QShortcut::activated, bar, open);
        // Two menus of one letter ("Правка" and "Прибор"), or the Cyrillic letter of the same key where
        // the desktop offers both layouts' keys: each press opens one of them, in turn, as the
        // mnemonics themselves do.
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously, bar, open);
    }
}
