#pragma once

#include "uishared/uishared_export.hpp"

#include <QString>
#include <QValidator>

// Accepts exactly the texts that the pattern matches as a whole and refuses everything else, prefixes of
// a valid text included (it never answers Intermediate).
class UISHARED_EXPORT regex_validator : public QValidator
{
    Q_OBJECT

public:
    regex_validator(QObject* parent, QString pattern);
    ~regex_validator() override;

    State validate(QString& input, int& pos) const override;

private:
    QString pattern_;
};
