// Switches the process to a German locale (comma as decimal separator) for the
// lifetime of the object, both for the C library and for QLocale's default.
#pragma once

#include <QLocale>
#include <clocale>
#include <string>

namespace loomvane::testing {

class CommaDecimalLocale {
public:
    CommaDecimalLocale() : previousC_(std::setlocale(LC_ALL, nullptr)), previousQt_(QLocale()) {
        // The test command generates this locale; without it the check would prove nothing.
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaDecimalLocale() {
        std::setlocale(LC_ALL, previousC_.c_str());
        QLocale::setDefault(previousQt_);
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // True when the C library really uses a comma now.
    bool active() const { return active_ && std::localeconv()->decimal_point == std::string(","); }

private:
    std::string previousC_;
    QLocale previousQt_;
    bool active_ = false;
};

}  // namespace loomvane::testing
