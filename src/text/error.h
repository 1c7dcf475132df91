#pragma once

#include <QString>
#include <stdexcept>

namespace castellink {

// Base of every error the core raises; entry points catch it and hand it to the one error handler.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace castellink
