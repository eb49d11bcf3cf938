#pragma once

#include <QLineEdit>

#include <algorithm>

// An entry for a path: as wide as `preferredWidth` where the screen has room, narrower (down
// to `leastWidth`) where it has not, so that its window still fits a small screen.
class PathEntry final : public QLineEdit
{
public:
    explicit PathEntry(QWidget* parent = nullptr) : QLineEdit(parent) {}

    void setWidths(int preferredWidth, int leastWidth)
    {
        m_preferredWidth = preferredWidth;
        setMinimumWidth(std::min(leastWidth, preferredWidth));
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        if (m_preferredWidth <= 0)
            return QLineEdit::sizeHint();
        return {std::max(m_preferredWidth, minimumWidth()), QLineEdit::sizeHint().height()};
    }

private:
    int m_preferredWidth = 0;
};
