#pragma once

#include <QString>
#include <QStringList>

// The first items of a list that may be very long, and how many there were: a message box
// shows no more than Shown, and a file of millions of bad records keeps no more in memory.
class ShortList
{
public:
    static constexpr qsizetype Shown = 20;

    void append(const QString& item)
    {
        if (m_items.size() < Shown)
            m_items.append(item);
        ++m_count;
    }
    void append(const ShortList& other)
    {
        for (const QString& item : other.m_items)
            append(item);
        m_count += other.m_count - other.m_items.size();
    }
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // One item a line, and how many more there were.
    QString text() const
    {
        QString text = m_items.join(QLatin1Char('\n'));
        if (m_count > m_items.size())
            text += QStringLiteral("\nand %1 more").arg(m_count - m_items.size());
        return text;
    }

private:
    QStringList m_items;
    qsizetype m_count = 0;
};
