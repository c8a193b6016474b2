#include "uishared/ip_edit.hpp"

#include "uishared/conversions.hpp"
#include "uishared/message_box.hpp"
#include "uishared/octet_validator.hpp"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <array>
#include <optional>

namespace {

using address_v4 = boost::asio::ip::address_v4;

char const GUARD_NAME[] = "ip_edit_guard";
constexpr int MAX_OCTET = octet_validator::MAX_OCTET;

// The octets of a dotted text: four numbers of one to three digits (blanks ignored), each above 255
// read as 255. Nothing when a part is missing, empty or not a number.
std::optional<address_v4> octets_of(QString const& text)
{
    QStringList const parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<unsigned char, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        QString digits = parts[i];
        digits.remove(QLatin1Char(' '));
        if (digits.isEmpty() || digits.size() > 3)
            return std::nullopt;
        bool number = false;
        int const value = digits.toInt(&number, 10);
        if (!number || value < 0)
            return std::nullopt;
        octets[static_cast<std::size_t>(i)] = static_cast<unsigned char>(std::min(value, MAX_OCTET));
    }
    return address_v4(octets);
}

// Keeps the address the field held before the user began typing, and refuses an incomplete address
// when the user leaves the field. The warning comes once the focus has settled, so that the click
// that left the field is not cut in two by a modal box.
class ip_edit_guard : public QObject
{
public:
    explicit ip_edit_guard(QLineEdit* edit)
        : QObject(edit)
        , edit_(edit)
    {
        setObjectName(QString::fromLatin1(GUARD_NAME));
        edit->installEventFilter(this);
    }

    address_v4 accepted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An edit whose destructor began is no line edit any more (the cast finds none): the focus it loses
        // then is no leaving by the user, and nothing of it may be read.
        if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(watched) == edit_) {
            // Another window or a pop-up menu taking the focus does not end the typing.
            Qt::FocusReason const reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                left();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void left()
    {
        std::wstring const message = refuse_incomplete_ip(edit_);
        if (message.empty()) {
            accepted = ip_edit_address(edit_);
            return;
        }
        QPointer<QWidget> const window = edit_->window();
        QTimer::singleShot(0, this, [window, message] {
            notify(window, message, L"IP-адрес", QMessageBox::Warning);
        });
    }

    QLineEdit* edit_;
};

ip_edit_guard* guard_of(QWidget const* edit)
{
    return dynamic_cast<ip_edit_guard*>(edit->findChild<QObject*>(QString::fromLatin1(GUARD_NAME), Qt::FindDirectChildrenOnly));
}

QString text_of(QWidget const* edit)
{
    return static_cast<QLineEdit const*>(edit)->text();
}

} // namespace

void init_ip_edit(QWidget* widget)
{
    auto* edit = static_cast<QLineEdit*>(widget);
    edit->setInputMask(QStringLiteral("999.999.999.999"));
    // Four octets whatever the field held: the ones missing at the end are 0.
    QStringList parts = cut_ip_nulls(edit->text()).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    edit->setText(parts.mid(0, 4).join(QLatin1Char('.')));
    if (!guard_of(edit)) {
        edit->setValidator(new octet_validator(edit));
        new ip_edit_guard(edit);
    }
    guard_of(edit)->accepted = octets_of(edit->text()).value_or(address_v4());
}

bool ip_edit_complete(QWidget const* edit)
{
    return octets_of(text_of(edit)).has_value();
}

boost::asio::ip::address_v4 ip_edit_address(QWidget const* edit)
{
    if (std::optional<address_v4> const shown = octets_of(text_of(edit)))
        return *shown;
    ip_edit_guard const* guard = guard_of(edit);
    return guard ? guard->accepted : address_v4();
}

void set_ip_edit_address(QWidget* edit, boost::asio::ip::address_v4 const& address)
{
    static_cast<QLineEdit*>(edit)->setText(QString::fromStdString(address.to_string()));
    if (ip_edit_guard* guard = guard_of(edit))
        guard->accepted = address;
}

std::wstring refuse_incomplete_ip(QWidget* edit)
{
    if (ip_edit_complete(edit))
        return std::wstring();
    QString const typed = text_of(edit);
    address_v4 const before = ip_edit_address(edit);
    set_ip_edit_address(edit, before);
    return editor_from_qstr(
        QStringLiteral("Неполный IP-адрес \"%1\": нужны все четыре числа от 0 до 255. Оставлен прежний адрес %2.")
            .arg(typed, QString::fromStdString(before.to_string())));
}
