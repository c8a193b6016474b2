#pragma once

#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QTime>

#include <string>
#include <vector>

// A time typed in full into a time field ("hh:mm:ss") after a click that left the cursor at a position:
// each section's start and end and the middle of each, every place a click can leave it.
struct typed_time_case
{
    int position;
    char const* keys;
    QTime time;

    std::string what() const { return "typed " + std::string(keys) + " at " + std::to_string(position); }
};

// Every click position with each of the typings: two full times with separators, one of digits only.
inline std::vector<typed_time_case> typed_time_cases()
{
    struct typing
    {
        char const* keys;
        QTime time;
    };
    std::vector<typed_time_case> cases;
    for (typing const& t : {typing{"06:30:00", QTime(6, 30, 0)}, typing{"10:00:00", QTime(10, 0, 0)},
                            typing{"063000", QTime(6, 30, 0)}})
        for (int position = 0; position <= 8; ++position)
            cases.push_back({position, t.keys, t.time});
    return cases;
}

// The field's own line of text.
inline QLineEdit* time_line(QDateTimeEdit* edit)
{
    return edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// Clicks the field's text where the cursor comes to stand at position, as the user does.
inline void click_time_at(QDateTimeEdit* edit, int position)
{
    QLineEdit* line = time_line(edit);
    ASSERT_NE(line, nullptr);
    int const y = line->height() / 2;
    for (int x = 0; x < line->width(); ++x) {
        if (line->cursorPositionAt(QPoint(x, y)) == position) {
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, y));
            ASSERT_EQ(line->cursorPosition(), position) << line->text().toStdString();
            return;
        }
    }
    FAIL() << "no point of " << line->text().toStdString() << " takes the cursor to " << position;
}

// Clicks the field at the case's position and types its keys.
inline void type_time(QDateTimeEdit* edit, typed_time_case const& c)
{
    click_time_at(edit, c.position);
    QTest::keyClicks(edit, QString::fromLatin1(c.keys));
}
