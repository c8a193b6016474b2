#include "page_test_support.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

void PrintTo(QString const& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(box_recorder::box const& b, std::ostream* os)
{
    *os << "box " << b.icon << ' ';
    PrintTo(b.title, os);
    *os << ": ";
    PrintTo(b.text, os);
}

std::vector<int> values(QComboBox const& combo)
{
    std::vector<int> v;
    for (int i = 0; i < combo.count(); ++i)
        v.push_back(combo.itemData(i, Qt::UserRole).toInt());
    return v;
}

std::vector<int> range(int first, int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back(first + i);
    return v;
}

std::vector<int> operator+(std::vector<int> a, std::vector<int> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void type_text(QWidget* field, QString const& text)
{
    for (QChar const c : text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void pick(QComboBox* combo, int value)
{
    ASSERT_GE(combo->findData(value), 0) << "no entry " << value << " in " << combo->objectName().toStdString();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentData().toInt() != value; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentData().toInt(), value);
}

box_recorder::box_recorder()
    : hook_([this](QMessageBox const& shown) {
        boxes.push_back({shown.icon(), shown.windowTitle(), shown.text(), shown.standardButtons()});
        if (answer)
            return answer(shown);
        QPushButton* const fallback = shown.defaultButton();
        return fallback ? shown.standardButton(fallback) : QMessageBox::Ok;
    })
{
}
