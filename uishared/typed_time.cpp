/*
 * Attaches the typing filter to a time field and words the message for a refused time.
 */
#include "uishared/typed_time.hpp"

#include "uishared/typed_time_filter.hpp"

#include <QDateTimeEdit>
#include <QLineEdit>

void take_typed_times(QDateTimeEdit* edit)
{
    // A direct child of this name ends the call, as does a null field.
    if (!edit || edit->findChild<QObject*>(typed_time_filter::NAME, Qt::FindDirectChildrenOnly))
        return;
    if (auto* line = edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        new typed_time_filter(edit, line);
}

QString refused_time_text()
{
    return QStringLiteral("Такого времени нет: время набирается как чч:мм:сс, часы от 00 до 23, минуты и "
                          "секунды от 00 до 59. Значение осталось прежним.");
}
