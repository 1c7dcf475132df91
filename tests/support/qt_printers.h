#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace castellink::test {

// Lines as one readable text, so that a failed comparison shows where two documents differ.
inline std::string joined(const QStringList &lines)
{
    return lines.join(u'\n').toStdString();
}

} // namespace castellink::test
