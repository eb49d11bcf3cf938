#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tia {

// A failure reported by TIA Portal, through the scripting library or Openness, with its text.
class Error : public std::exception
{
public:
    explicit Error(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

} // namespace tia
